/*
 * Checks how a failed library call is worded for the user, both as a bare explanation and behind a
 * caller's own text.
 */
#include "src/driver/api_failure.h"

#include <gtest/gtest.h>

#include "platform/olap/olap_test_seam.h"

namespace {

// Makes the library's last message that of a failed call.
void FailALogin(OlapStatus status) {
  // The fault is cleared after the call, so the library's message remains but later calls work.
  OlapTestFailNthCall("OlapLogin", 1, status);
  int16_t access = 0;
  OlapHandle context = 0;
  EXPECT_EQ(OlapLogin(0, "srv", "user", "password", &access, &context), status);
  OlapTestClearFaults();
}

TEST(ApiFailureTest, TheLibrarysMessageWithoutItsCallNameAndWhatToDo) {
  // The not-found status gains advice on what to check; the catalog error ends with its number.
  const struct {
    OlapStatus status;
    std::string explanation;
  } cases[] = {
      {OLAP_STATUS_NOT_FOUND,
       "failed on purpose (test seam), status 1090008; check the application and database names"},
      {OLAP_STATUS_CATALOG_ERROR, "failed on purpose (test seam), status 1090011"},
  };
  for (const auto& c : cases) {
    FailALogin(c.status);
    EXPECT_EQ(driver::ApiFailureExplanation(c.status), c.explanation) << c.status;
    EXPECT_EQ(driver::ApiFailure("Cannot fetch", c.status), "Cannot fetch: " + c.explanation)
        << c.status;
  }
}

}  // namespace
