/*
 * Runs driver::AcquireOutlines against the sandbox's server and checks which outline files a run
 * ends up with and how a failure shows. The fixture's Acquire parses the arguments, passes them on
 * with the fixture's run state and services, and returns the result; the tests then read run_ and
 * the private folder. A command line that cannot run gives false and a message, a failed login or
 * fetch gives true with failure_message set, and a held lock or an unsupported client API throws.
 * Faults have to be set before Acquire is called.
 */
#include "src/driver/acquire_outlines.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/desktop_error.h"
#include "platform/desktop/private_folder.h"
#include "src/common/numbered_error.h"
#include "tests/src/driver/driver_sandbox.h"

namespace {

using std::chrono::milliseconds;

using Arguments = std::vector<std::string>;

// Takes the left side by value, so that the shared constants below stay unchanged when a test
// appends to them. The order is kept, which matters because a value belongs to the option before
// it.
Arguments operator+(Arguments first, const Arguments& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

const Arguments kLogin = {"-u", kUser, "-p", kPassword};
// Holds no login, so that a test can append kLogin, a user name alone or a wrong password.
const Arguments kServerSpecs = {"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-o", "r.xlsx"};

// Uses lstat, not stat, so that a symbolic link whose target is gone still counts as something
// left behind.
bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

// The members live as long as one test, so a test that calls Acquire twice has to put a fresh
// RunState into run_ in between, or it would read results of the first call.
class AcquireOutlinesTest : public testing::Test {
 protected:
  void SetUp() override { sandbox_.MakeServer(); }

  // Without arguments the command line is passed as null, which is how AcquireOutlines is told to
  // leave the choice to the dialogs. The parsed command line is a local, so the pointer to it
  // holds for the duration of this call and no longer.
  bool Acquire(const Arguments& arguments,
               std::optional<std::string> environment_password = std::nullopt) {
    driver::RunServices services{session_, files_, interactive_};
    const driver::ParsedCommandLine command_line = driver::ParseCommandLine(arguments);
    return driver::AcquireOutlines(
        run_, {arguments.empty() ? nullptr : &command_line, environment_password}, services);
  }

  // A stale outline of an earlier run in the temporary file of that side.
  void LeaveStaleOutline(int side) {
    // The folder is prepared before the file is written, so the stale file lies in a private
    // folder as an earlier run would have made it. Side 1 gives Outline1.otl, the file that
    // sandbox_.TemporaryOutline(1) names.
    desktop::PreparePrivateFolder(sandbox_.PrivateFolder());
    sandbox_.Dir().Write("cache/outline-delta/Outline" + std::to_string(side) + ".otl", "stale");
  }

  DriverSandbox sandbox_;
  driver::RunState run_;
  driver::SessionHolder session_;
  driver::TemporaryOutlines files_{milliseconds(100)};
  driver::InteractiveAcquisition* interactive_ = nullptr;
};

TEST_F(AcquireOutlinesTest, FileSpecsAreUsedWhereTheyLieWithoutLogin) {
  // With this login function failing on every call, the success below cannot rest on a login
  // through it.
  OlapTestFailEveryCall("OlapAutoLogin", OLAP_STATUS_INVALID_LOGIN);
  const std::string original = DataFile("original.otl");
  // The copy ends in upper-case .OTL to show that the case of the extension does not turn a file
  // into something else.
  const std::string modified =
      sandbox_.Dir().Write("Next.OTL", test_support::FileContent(DataFile("modified.otl")));
  ASSERT_TRUE(Acquire({"-1", original, "-2", modified, "-o", "r.xlsx"}));
  EXPECT_EQ(run_.LastStatus, OLAP_OK);
  // Compared as text: the paths must come back exactly as they were given, not as copies or in a
  // normalized spelling.
  EXPECT_EQ(run_.OriginalFile, original);
  EXPECT_EQ(run_.ModifiedFile, modified);
  EXPECT_EQ(run_.OutputPath, "r.xlsx");
  // The client API is started for plain files too; both handles are needed even though no server
  // is involved.
  EXPECT_NE(run_.hInst, 0u);
  EXPECT_NE(run_.hLocalCtx, 0u);
  EXPECT_FALSE(run_.Interactive);
  EXPECT_EQ(run_.failure_message, "");
  EXPECT_FALSE(files_.Locked());
  EXPECT_FALSE(Exists(sandbox_.PrivateFolder())) << "no temporary files, no private folder";
}

TEST_F(AcquireOutlinesTest, ServerOutlinesAreFetchedIntoTheLockedTemporaryFiles) {
  // The leftover of side 1 must be replaced by the fetched outline, which the content check below
  // proves.
  LeaveStaleOutline(1);
  ASSERT_TRUE(Acquire(kServerSpecs + kLogin));
  EXPECT_EQ(run_.LastStatus, OLAP_OK) << run_.failure_message;
  // Asks whether both paths lead to the same file, so a different spelling of the folder does not
  // matter. The content checks after it catch swapped sides: Sales.Plan holds original.otl and
  // Sales.Next holds modified.otl.
  EXPECT_TRUE(std::filesystem::equivalent(run_.OriginalFile, sandbox_.TemporaryOutline(1)));
  EXPECT_TRUE(std::filesystem::equivalent(run_.ModifiedFile, sandbox_.TemporaryOutline(2)));
  EXPECT_EQ(test_support::FileContent(run_.OriginalFile),
            test_support::FileContent(DataFile("original.otl")));
  EXPECT_EQ(test_support::FileContent(run_.ModifiedFile),
            test_support::FileContent(DataFile("modified.otl")));
  EXPECT_EQ(run_.UserPassword, kPassword);
  EXPECT_EQ(run_.failure_message, "");
  EXPECT_TRUE(files_.Locked());
  // The lock must outlive Acquire, because the fetched files are still to be read. With a wait of
  // 0 ms a second attempt gives up at once and throws.
  EXPECT_THROW(desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(sandbox_.PrivateFolder()),
                                            milliseconds(0)),
               desktop::DesktopError);
}

TEST_F(AcquireOutlinesTest, ModifiedSpecOfTheServerAloneReusesTheOriginalsNames) {
  // "srv:" names a server and nothing else, so -2 becomes srv:Sales.Plan as well and the modified
  // file has the content of original.otl.
  ASSERT_TRUE(Acquire(Arguments{"-1", "srv:Sales.Plan", "-2", "srv:", "-o", "r.xlsx"} + kLogin));
  EXPECT_EQ(run_.LastStatus, OLAP_OK) << run_.failure_message;
  EXPECT_EQ(test_support::FileContent(run_.ModifiedFile),
            test_support::FileContent(DataFile("original.otl")));
}

TEST_F(AcquireOutlinesTest, PasswordFromTheEnvironmentOnlyWithoutDashP) {
  const Arguments specs = kServerSpecs + Arguments{"-u", kUser};
  ASSERT_TRUE(Acquire(specs, kPassword));
  EXPECT_EQ(run_.LastStatus, OLAP_OK) << run_.failure_message;

  // A fresh state, so that the status checked next comes from the second call.
  driver::RunState second;
  run_ = std::move(second);
  // The environment still holds the right password. If it won over -p, this login would succeed;
  // the failure shows that -p takes precedence. Acquire returns true all the same, since a failed
  // login is reported through run_.
  ASSERT_TRUE(Acquire(specs + Arguments{"-p", "wrong"}, kPassword));
  EXPECT_NE(run_.LastStatus, OLAP_OK);
}

TEST_F(AcquireOutlinesTest, MissingCredentialsEndTheRunBeforeAnyFetch) {
  // A user name is given but no password, neither by -p nor from the environment. The message has
  // to name the spec that needs the login, and the absent private folder shows that nothing was
  // fetched.
  EXPECT_FALSE(Acquire(
      {"-1", "srv:Sales.Plan", "-2", DataFile("modified.otl"), "-o", "r.xlsx", "-u", kUser}));
  EXPECT_NE(run_.failure_message.find("srv:Sales.Plan"), std::string::npos) << run_.failure_message;
  EXPECT_FALSE(Exists(sandbox_.PrivateFolder()));
}

// Before the client API starts, so before any login or fetch.
TEST_F(AcquireOutlinesTest, OutlineFileThatCannotBeOpenedEndsTheRunAtOnce) {
  // A folder whose name ends in .otl passes as an outline file by its name, so only a look at the
  // file system can tell the difference.
  const std::string folder = sandbox_.Dir() / "plans.otl";
  std::filesystem::create_directories(folder);
  // The first two rows put the missing file on either side of a valid server spec, so both sides
  // must be checked before the first fetch. The second also expects the option spelled "/1", as it
  // was given. In the last row b.otl does not exist either, but the parser's refusal of -x comes
  // first.
  const struct {
    Arguments arguments;
    std::string failure;
  } cases[] = {
      {{"-1", "srv:Sales.Plan", "-2", sandbox_.Dir() / "missing.otl"},
       "the outline file -2 \"" + (sandbox_.Dir() / "missing.otl") +
           "\" does not exist; check its path"},
      {{"/1", "nowhere/Plan.OTL", "-2", "srv:Sales.Next"},
       "the outline file /1 \"nowhere/Plan.OTL\" does not exist; check its path"},
      {{"-1", DataFile("original.otl"), "-2", folder},
       "the outline file -2 \"" + folder + "\" is a folder; name the file in it"},
      {{"-1", DataFile("original.otl"), "-2", "b.otl", "-x"},
       "\"-x\" is no option; quote a value that holds \" -\", as in -o \"a -b.xlsx\""},
  };
  // The output and the login are appended to each row, so that the fault under test is the one
  // left to report.
  for (const auto& c : cases) {
    driver::RunState run;
    run_ = std::move(run);
    EXPECT_FALSE(Acquire(c.arguments + Arguments{"-o", "r.xlsx"} + kLogin));
    EXPECT_EQ(run_.failure_message, c.failure);
    EXPECT_EQ(run_.hInst, 0u) << "the client API was started";
    EXPECT_FALSE(Exists(sandbox_.PrivateFolder())) << "an outline was fetched";
  }
}

TEST_F(AcquireOutlinesTest, EmptyCommandLineWithoutDialogsAcquiresNothing) {
  // interactive_ is still null here, so there are no dialogs to ask and the result is false.
  EXPECT_FALSE(Acquire({}));
  EXPECT_EQ(run_.hInst, 0u) << "the interactive mode starts nothing by itself";
}

TEST_F(AcquireOutlinesTest, EmptyCommandLineLeavesTheChoiceToTheDialogs) {
  // Stands in for the dialogs. Its return value is what Acquire returns, and the flag it sets
  // proves that it was given the caller's own RunState.
  struct ChoosingDialogs : driver::InteractiveAcquisition {
    bool AcquireOutlines(driver::RunState& run, driver::RunServices&) override {
      run.Interactive = true;
      return true;
    }
    void CloseDialogs() override {}
  } dialogs;
  interactive_ = &dialogs;
  EXPECT_TRUE(Acquire({}));
  EXPECT_TRUE(run_.Interactive);
}

TEST_F(AcquireOutlinesTest, AnotherRunsLockStopsBeforeTheFilesAreTouched) {
  LeaveStaleOutline(1);
  // Kept in a named variable, so that the lock is still held while Acquire runs.
  desktop::FolderLock other = desktop::FolderLock::Acquire(
      desktop::PreparePrivateFolder(sandbox_.PrivateFolder()), milliseconds(0));
  EXPECT_THROW(Acquire(kServerSpecs + kLogin), desktop::DesktopError);
  // The old content shows that the lock is taken before the temporary files are replaced; the
  // other run may still be reading them.
  EXPECT_EQ(test_support::FileContent(sandbox_.TemporaryOutline(1)), "stale");
}

TEST_F(AcquireOutlinesTest, UnsupportedClientApiPassesToTheCaller) {
  // One below 0x50000, the lowest version that InitClientApi's own test expects to be accepted.
  OlapTestReportVersion(0x4FFFF);
  try {
    Acquire({"-1", DataFile("original.otl"), "-2", DataFile("modified.otl"), "-o", "r.xlsx"});
    ADD_FAILURE() << "no error";
  } catch (const common::NumberedError& error) {
    EXPECT_EQ(error.Number(), 9999);
    EXPECT_STREQ(error.what(), "Unsupported client API.");
  }
}

// One row of the fetch tests: the command line without -o, the fault to set and what the run must
// leave behind.
struct FetchFailureCase {
  const char* name;
  Arguments arguments;
  const char* failing_function;  // null: no fault
  // Which call of failing_function fails, counted from 1; without a fault it is not used.
  int32_t nth_call;
  // Whether LastStatus must still differ from OLAP_OK at the end. It can be false although a
  // failure is recorded, because a later success overwrites the status.
  bool status_left;
  const char* failure;  // "" when the run can go on
};

// GoogleTest finds this overload by the argument's type and prints the row's name instead of the
// raw bytes of the struct.
void PrintTo(const FetchFailureCase& c, std::ostream* os) {
  *os << c.name;
}

const Arguments kFetchBoth = {"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next"};
const Arguments kFetchOriginal = {"-1", "srv:Sales.Plan", "-2", DataFile("modified.otl")};

// The message, not the status, tells whether the run must end. With -1 srv:Sales.Missing the first
// login fails, yet the fetch of -2 succeeds and leaves OLAP_OK, so only the message keeps the
// failure. The last row is the reverse: the first logout fails, -2 is fetched after it, and the
// run goes on without a message. Failing call 2 of OlapGetObject hits -2, as call 1 fetched -1.
const FetchFailureCase kFetchFailures[] = {
    {"WrongPassword", kFetchBoth + Arguments{"-u", kUser, "-p", "wrong"}, nullptr, 0, true,
     "cannot log in to fetch -1 \"srv:Sales.Plan\": server \"srv\": invalid user name or "
     "password; check the user name (-u) and the password (-p or OUTLINE_DELTA_PASSWORD)"},
    {"UnknownServer", Arguments{"-1", "nosuch:Sales.Plan", "/2", DataFile("modified.otl")} + kLogin,
     nullptr, 0, true,
     "cannot log in to fetch -1 \"nosuch:Sales.Plan\": no server named \"nosuch\" in the "
     "section [Servers] of "},
    {"OriginalFailsThoughTheModifiedSucceeds",
     Arguments{"-1", "srv:Sales.Missing", "-2", "srv:Sales.Next"} + kLogin, nullptr, 0, false,
     "cannot log in to fetch -1 \"srv:Sales.Missing\": server \"srv\": there is no database "
     "\"Missing\" in application \"Sales\""},
    {"FailedFetch", kFetchBoth + kLogin, "OlapGetObject", 2, true,
     "cannot fetch -2 \"srv:Sales.Next\": failed on purpose (test seam), status 1090011"},
    {"OriginalLogoutFailsBeforeAModifiedFile", kFetchOriginal + kLogin, "OlapLogout", 1, true,
     "cannot log out after fetching -1 \"srv:Sales.Plan\": failed on purpose"},
    {"OriginalLogoutFailsBeforeAModifiedServerOutline", kFetchBoth + kLogin, "OlapLogout", 1, false,
     ""},
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class FetchFailureTest : public AcquireOutlinesTest,
                         public testing::WithParamInterface<FetchFailureCase> {};

TEST_P(FetchFailureTest, LeavesTheStatusAndRecordsWhatEndsTheRun) {
  const FetchFailureCase& c = GetParam();
  LeaveStaleOutline(1);
  LeaveStaleOutline(2);
  if (c.failing_function != nullptr) {
    OlapTestFailNthCall(c.failing_function, c.nth_call, OLAP_STATUS_CATALOG_ERROR);
  }
  // True even in the rows that fail: the caller has to look at failure_message to learn that the
  // run is over.
  ASSERT_TRUE(Acquire(c.arguments + Arguments{"-o", "r.xlsx"}));
  EXPECT_EQ(run_.LastStatus != OLAP_OK, c.status_left) << run_.LastStatus;
  // An empty text is found in every string, so the case without a failure needs an exact
  // comparison.
  if (std::string(c.failure).empty()) {
    EXPECT_EQ(run_.failure_message, "");
  } else {
    EXPECT_NE(run_.failure_message.find(c.failure), std::string::npos) << run_.failure_message;
    // Messages may name the user's options and specs, but must not contain the password.
    EXPECT_EQ(run_.failure_message.find(kPassword), std::string::npos);
  }
  for (const std::string& used : {run_.OriginalFile, run_.ModifiedFile}) {
    // rfind from position 0 tests for a prefix, so outlines used where they lie are skipped. A
    // temporary file that is gone is fine; one that still holds the earlier run's outline would be
    // compared as if it had been fetched.
    if (used.rfind(sandbox_.PrivateFolder(), 0) == 0 && Exists(used)) {
      EXPECT_NE(test_support::FileContent(used), "stale")
          << "a leftover outline survived in " << used;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FetchFailureTest, testing::ValuesIn(kFetchFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
