/*
 * Runs the driver's main sequence on real outline files and checks what is left behind: the
 * report, the run's state and the locks. The fixture parses a command line, hands it to
 * driver::Main with a session and a store for temporary outlines, and the tests then read the
 * outcome from the run state, where a failure is a message and not an exception. Specs such as
 * "srv:Sales.Plan" go through a server set up in the sandbox and the private folder; plain paths
 * are opened directly. The run state stays in the fixture between calls, so a second run in one
 * test needs a new one.
 */
#include "src/driver/main_sequence.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>

#include "platform/desktop/desktop_error.h"
#include "platform/desktop/private_folder.h"
#include "tests/src/driver/driver_sandbox.h"

namespace {

using std::chrono::milliseconds;

// stat follows links, so a link to no file counts as missing, and so does a path that cannot be
// looked up for another reason.
bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// The members of data/original.otl and data/modified.otl.
constexpr uint64_t kOriginalMembers = 6;
constexpr uint64_t kModifiedMembers = 6;

class MainTest : public testing::Test {
 protected:
  void RunMain(const std::vector<std::string>& arguments) {
    driver::RunServices services{session_, files_, nullptr};
    const driver::ParsedCommandLine command_line = driver::ParseCommandLine(arguments);
    // Main gets the parsed command line by pointer, so it is kept in a local variable that lasts
    // for the whole call.
    driver::Main(run_, {&command_line, std::nullopt}, services);
  }
  std::string Report() const { return sandbox_.Dir() / "report.xlsx"; }

  // Declared first so that the sandbox is set up before the session and the temporary outlines
  // exist, and taken down after them.
  DriverSandbox sandbox_;
  driver::RunState run_;
  driver::SessionHolder session_;
  // The short time limit keeps a test that meets a lock held by someone else from waiting long
  // before the run gives up.
  driver::TemporaryOutlines files_{milliseconds(100)};
};

TEST_F(MainTest, SavesTheReportAndCleansUp) {
  RunMain({"-1", DataFile("original.otl"), "-2", DataFile("modified.otl"), "-o", Report()});
  EXPECT_EQ(run_.failure_message, "");
  EXPECT_TRUE(run_.report_finished);
  EXPECT_TRUE(Exists(Report()));
  EXPECT_EQ(run_.hOriginalOutline, 0u);
  EXPECT_EQ(run_.hModifiedOutline, 0u);
  EXPECT_EQ(run_.MatchedMembers.Count(), 0u) << "released";
  EXPECT_EQ(run_.ReportWorkbook, nullptr);
  // The handle value is still in the run state, but a call with it has to fail once the client API
  // has been terminated.
  OlapHandle probe = 0;
  EXPECT_NE(OlapCreateLocalContext(run_.hInst, "", "", &probe), OLAP_OK)
      << "the client API was terminated";
  // Both outlines' members, every one of them compared.
  EXPECT_EQ(run_.progress.members_total.load(), kOriginalMembers + kModifiedMembers);
  EXPECT_EQ(run_.progress.members_compared.load(), kOriginalMembers + kModifiedMembers);
  EXPECT_EQ(run_.progress.phase.load(), common::RunPhase::kIdle);
}

TEST_F(MainTest, ReleasesTheTemporaryOutlinesWhenDone) {
  sandbox_.MakeServer();
  RunMain({"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-p", kPassword, "-o",
           Report()});
  EXPECT_EQ(run_.failure_message, "");
  EXPECT_TRUE(Exists(Report()));
  EXPECT_TRUE(Exists(sandbox_.TemporaryOutline(1))) << "the temporary outlines stay on disk";
  // The lock is asked for with no waiting time, so this succeeds only if the run has already let
  // go of it. `files_` is still alive here, so the release cannot come from its destructor.
  EXPECT_NO_THROW(desktop::FolderLock::Acquire(
      desktop::PreparePrivateFolder(sandbox_.PrivateFolder()), milliseconds(0)));
}

struct FailureCase {
  const char* name;
  std::string original;
  std::string modified;
  // A part of the message and not the whole of it, so the folder in front of the file name does
  // not matter.
  const char* failure;
  bool report_finished;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

const FailureCase kFailures[] = {
    {"MissingOriginal", DataFile("missing.otl"), DataFile("modified.otl"),
     "missing.otl\" does not exist", false},
    {"InvalidModified", DataFile("original.otl"), DataFile("invalid.otl"), "invalid.otl:4:", false},
    {"OriginalWithoutDimensions", DataFile("no_dimensions.otl"), DataFile("modified.otl"),
     "the original outline", false},
    {"ModifiedWithoutDimensions", DataFile("original.otl"), DataFile("no_dimensions.otl"),
     "no_dimensions.otl holds no dimension", false},
};

class MainFailureTest : public MainTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(MainFailureTest, RecordsWhatFailedAndSavesNothing) {
  const FailureCase& c = GetParam();
  RunMain({"-1", c.original, "-2", c.modified, "-o", Report()});
  EXPECT_NE(run_.failure_message.find(c.failure), std::string::npos) << run_.failure_message;
  EXPECT_EQ(run_.report_finished, c.report_finished);
  EXPECT_FALSE(Exists(Report()));
  // A failed run must close its outlines too, even when one was opened before the other failed.
  EXPECT_EQ(run_.hOriginalOutline, 0u);
  EXPECT_EQ(run_.hModifiedOutline, 0u);
}

// The names become part of the test names, where GoogleTest allows letters, digits and
// underscores, so a new case needs a name without spaces, unique in the table.
INSTANTIATE_TEST_SUITE_P(Cases, MainFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainTest, NeverReplacesAnInput) {
  // Works on a copy in the sandbox, so that a run that did replace its input would not destroy the
  // test data other tests read.
  const std::string original =
      sandbox_.Dir().Write("a.otl", test_support::FileContent(DataFile("original.otl")));
  RunMain({"-1", original, "-2", DataFile("modified.otl"), "-o", original});
  EXPECT_NE(run_.failure_message, "");
  EXPECT_EQ(test_support::FileContent(original),
            test_support::FileContent(DataFile("original.otl")));
}

// An error that ends the acquisition does not end the run; the steps after it
// find no outline to open, and the error is what the run reports.
TEST_F(MainTest, ErrorDuringTheAcquisitionIsTheRunsFailure) {
  sandbox_.MakeServer();
  const std::vector<std::string> servers = {
      "-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-p", kPassword, "-o", Report()};
  {
    OlapTestReportVersion(0x4FFFF);
    RunMain(servers);
    // Cleared right after the run, so that the second part fails because of the lock and not
    // because of this fault.
    OlapTestClearFaults();
    EXPECT_EQ(run_.failure_message, "cannot obtain the outlines: Unsupported client API.");
    EXPECT_FALSE(run_.report_finished);
  }
  {
    // The test holds the lock itself until the end of the block, so the run's wait of 100
    // milliseconds runs out and it reports another run.
    desktop::FolderLock other = desktop::FolderLock::Acquire(
        desktop::PreparePrivateFolder(sandbox_.PrivateFolder()), milliseconds(0));
    driver::RunState second;
    // The first part left its failure in the run state; a new state makes sure that the message
    // checked below comes from the second run.
    run_ = std::move(second);
    RunMain(servers);
    EXPECT_NE(run_.failure_message.find("another run"), std::string::npos) << run_.failure_message;
    EXPECT_FALSE(run_.report_finished);
  }
  EXPECT_FALSE(Exists(Report()));
}

// Someone who may write in the folder above the private one moves it away
// and puts a link to a folder of their own in its place, with a forged
// outline in it, after the run checked the folder and while it waits for the
// lock: the run fetches into, and reads from, the folder it checked.
TEST_F(MainTest, APrivateFolderSwappedAfterItsCheckChangesNothing) {
  sandbox_.MakeServer();
  // An optional, so that the callback below can release the lock in the middle of the run.
  std::optional<desktop::FolderLock> other_run(desktop::FolderLock::Acquire(
      desktop::PreparePrivateFolder(sandbox_.PrivateFolder()), milliseconds(0)));
  const std::string moved = sandbox_.Dir() / "cache/moved";
  const std::string forged = sandbox_.Dir() / "cache/forged";
  const std::string forgery = test_support::FileContent(DataFile("original.otl"));
  // The order matters. The folder is moved first, so that its name is free for the link, and the
  // lock is released last; released earlier, it would let the run go on before the swap is
  // complete.
  files_.OnLockWait([&] {
    std::filesystem::rename(sandbox_.PrivateFolder(), moved);
    sandbox_.Dir().Write("cache/forged/Outline2.otl", forgery);
    std::filesystem::create_directory_symlink(forged, sandbox_.PrivateFolder());
    other_run.reset();
  });
  RunMain({"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-p", kPassword, "-o",
           Report()});

  EXPECT_EQ(run_.failure_message, "");
  EXPECT_TRUE(run_.report_finished);
  EXPECT_GT(run_.change_summary.ChangeCount(), 0u) << "the forgery, which has no changes, was read";
  // The modified outline was fetched into the folder that was checked, which now goes by its new
  // name.
  EXPECT_EQ(test_support::FileContent(moved + "/Outline2.otl"),
            test_support::FileContent(DataFile("modified.otl")));
  EXPECT_EQ(test_support::FileContent(forged + "/Outline2.otl"), forgery);
  // The one entry is the forgery, so the run put nothing in the folder behind the link, neither an
  // outline nor a lock.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(forged),
                          std::filesystem::directory_iterator()),
            1);
}

// The temporary outlines are opened through the private folder's descriptor;
// what the run says about them names them by the folder's own path.
TEST_F(MainTest, MessagesNameTheTemporaryOutlinesByTheirFolder) {
  sandbox_.MakeServer();
  struct {
    const char* content;
    const char* failure;
  } cases[] = {
      {"<outline>\n<dimension name=\"D\">\n<member/>", "Outline2.otl:3:"},
      {"<outline/>\n", "Outline2.otl holds no dimension"},
  };
  for (const auto& c : cases) {
    sandbox_.Dir().Write("catalog/Sales/Next/Next.otl", c.content);
    driver::RunState run;
    driver::SessionHolder session;
    driver::TemporaryOutlines files{milliseconds(100)};
    driver::RunServices services{session, files, nullptr};
    const driver::ParsedCommandLine command_line =
        driver::ParseCommandLine({"-1", "srv:Sales.Plan", "-2", "srv:Sales.Next", "-u", kUser, "-p",
                                  kPassword, "-o", Report()});
    driver::Main(run, {&command_line, std::nullopt}, services);
    // The expected text begins with the private folder's path, so a message that named the file
    // through a descriptor would not match.
    EXPECT_NE(run.failure_message.find(sandbox_.PrivateFolder() + "/" + c.failure),
              std::string::npos)
        << run.failure_message;
  }
}

}  // namespace
