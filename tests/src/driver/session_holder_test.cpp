/*
 * Checks how a session holder looks after its time-out and its three API handles: the instance,
 * the local context and the login context. Reading a handle creates it on demand, and reading the
 * local context initialises the instance first. A login context is made outside and handed over;
 * from then on the holder logs it out, when it ends or restarts.
 */
#include "src/driver/session_holder.h"

#include <gtest/gtest.h>

#include "platform/olap/olap_test_seam.h"
#include "src/common/numbered_error.h"
#include "tests/src/driver/driver_sandbox.h"

namespace {

TEST(TimeOutTest, KeptWithinItsRange) {
  // Values that fit in 16 bits are brought into 0 to 480: 481 reads as 480 and -5 as 0. The
  // extremes 32767 and -32768 are still clamped, not refused.
  const struct {
    int32_t written;
    int32_t read;
  } cases[] = {{-5, 0},    {0, 0},       {15, 15},    {480, 480},
               {481, 480}, {32767, 480}, {-32768, 0}, {1, 1}};
  for (const auto& c : cases) {
    driver::SessionHolder session;
    session.SetTimeOut(c.written);
    EXPECT_EQ(session.TimeOut(), c.read) << "written " << c.written;
  }
}

TEST(TimeOutTest, OutsideSixteenBitsOverflowsAndKeepsTheValue) {
  // 32768 and -32769 are the first values past either end of 16 bits. They throw instead of being
  // clamped.
  for (int32_t written : {40000, 32768, -32769, -40000}) {
    driver::SessionHolder session;
    // A known value goes in first, so that the check after the throw can tell a kept value from a
    // changed one.
    session.SetTimeOut(15);
    try {
      session.SetTimeOut(written);
      ADD_FAILURE() << written << " accepted";
    } catch (const common::NumberedError& error) {
      EXPECT_EQ(error.Number(), common::kOverflowErrorNumber);
    }
    EXPECT_EQ(session.TimeOut(), 15) << "after writing " << written;
  }
}

class SessionHolderTest : public testing::Test {
 protected:
  DriverSandbox sandbox_;
};

TEST_F(SessionHolderTest, CreatesTheLocalContextOnce) {
  driver::SessionHolder session;
  const OlapHandle local = session.LocalContext();
  EXPECT_NE(local, 0u);
  EXPECT_NE(session.InstanceHandle(), 0u) << "reading the local context initialised the API";
  EXPECT_EQ(session.LocalContext(), local);
}

TEST_F(SessionHolderTest, FailedLocalContextReadsAsZeroAndIsTriedAgain) {
  // Only the first call fails, so the second read succeeds only if the holder does not keep the 0
  // as its answer.
  OlapTestFailNthCall("OlapCreateLocalContext", 1, OLAP_STATUS_TOO_MANY_HANDLES);
  driver::SessionHolder session;
  EXPECT_EQ(session.LocalContext(), 0u);
  EXPECT_NE(session.LocalContext(), 0u);
}

TEST_F(SessionHolderTest, KeepsTheInstanceOfAFailedVersionTest) {
  OlapTestReportVersion(0x4FFFF);
  driver::SessionHolder session;
  // The first read throws although the instance is already stored, so a caller that catches the
  // error can go on with the handle.
  EXPECT_THROW(session.InstanceHandle(), common::NumberedError);
  const OlapHandle kept = session.InstanceHandle();
  EXPECT_NE(kept, 0u) << "the second read returns the stored handle without a new test";
  EXPECT_NE(session.LocalContext(), 0u);
}

TEST_F(SessionHolderTest, InitialisationErrorPassesToTheLocalContextReader) {
  // A local context that cannot be created reads as 0, but a failure to initialise the API before
  // it is thrown.
  OlapTestFailEveryCall("OlapGetAPIVersion", OLAP_STATUS_INVALID_ARGUMENT);
  driver::SessionHolder session;
  EXPECT_THROW(session.LocalContext(), common::NumberedError);
}

// A login context to hand to the holder, as the login dialog will.
OlapHandle LogIn(OlapHandle instance) {
  int16_t access = 0;
  OlapHandle context = 0;
  EXPECT_EQ(OlapLogin(instance, "srv", kUser, kPassword, &access, &context), OLAP_OK)
      << OlapGetLastMessage();
  return context;
}

bool Alive(OlapHandle login_context) {
  char application[120], database[120];
  int16_t access = 0;
  return OlapGetActive(login_context, application, 120, database, 120, &access) == OLAP_OK;
}

TEST_F(SessionHolderTest, LogsTheLoginContextOutWhenItEnds) {
  sandbox_.MakeServer();
  // Declared outside the block, the handle can still be probed after the holder's destructor has
  // run.
  OlapHandle context = 0;
  {
    driver::SessionHolder session;
    context = LogIn(session.InstanceHandle());
    session.SetContextHandle(context);
    ASSERT_TRUE(Alive(context));
  }
  EXPECT_FALSE(Alive(context));
}

TEST_F(SessionHolderTest, RestartLogsOutAndStartsANewInstanceWithANewLocalContext) {
  sandbox_.MakeServer();
  driver::SessionHolder session;
  const OlapHandle local = session.LocalContext();
  const OlapHandle old_instance = session.InstanceHandle();
  const OlapHandle context = LogIn(old_instance);
  session.SetContextHandle(context);

  session.RestartClientApi();

  EXPECT_EQ(session.ContextHandle(), 0u);
  EXPECT_FALSE(Alive(context));
  EXPECT_NE(session.InstanceHandle(), old_instance);
  EXPECT_NE(session.InstanceHandle(), 0u);
  const OlapHandle new_local = session.LocalContext();
  EXPECT_NE(new_local, 0u);
  EXPECT_NE(new_local, local) << "the old local context ended with its instance";
  // The old handle is used directly, past the holder, to show that the restart ended the instance
  // and did not merely forget it.
  OlapHandle probe = 0;
  EXPECT_NE(OlapCreateLocalContext(old_instance, "", "", &probe), OLAP_OK)
      << "the old instance was terminated";
}

}  // namespace
