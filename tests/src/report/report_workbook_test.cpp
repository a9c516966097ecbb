/*
 * Checks how the report application starts, how the report workbook is created and how a run
 * finishes. A batch finish saves to the given path, quits and clears the caller's pointers,
 * whether or not the save worked. An interactive finish offers a name in the Save As dialog and
 * leaves the workbook open and maximized. Batch tests compare the folder's entries and the
 * returned message, while interactive ones compare a log of the calls made to the window.
 */
#include "src/report/report_workbook.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/desktop/test_environment.h"
#include "tests/src/report/report_run.h"
#include "tests/support/temporary_folder.h"

namespace report {
namespace {

namespace fs = std::filesystem;
using testing::ReportRun;

TEST(StartReportApplicationTest, StartsMinimizedAndVisible) {
  const std::unique_ptr<sheet::Application> application = StartReportApplication();
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(application->WindowState(), sheet::kWindowMinimized);
  EXPECT_TRUE(application->Visible());
  // It is 2 after the start; the interactive tests below expect 1 once the report is finished.
  EXPECT_EQ(application->EnableCancelKey(), 2);
  EXPECT_TRUE(application->AllWorkbooks().empty());
}

// Settings of the application that creating a workbook must leave as it found them.
struct ApplicationSettings {
  bool display_alerts;
  int sheets_in_new_workbook;
};

class CreateReportWorkbookTest : public ::testing::TestWithParam<ApplicationSettings> {};

TEST_P(CreateReportWorkbookTest, MakesOneSheetWithItsPropertiesAndRestoresTheSettings) {
  sheet::Application application;
  application.SetDisplayAlerts(GetParam().display_alerts);
  application.SetSheetsInNewWorkbook(GetParam().sheets_in_new_workbook);
  sheet::Workbook* workbook =
      CreateReportWorkbook(&application, "Outline Comparison of srv:Sales.Next to srv:Sales.Plan");
  ASSERT_NE(workbook, nullptr);
  // One sheet is expected even where the application is set to give new workbooks 3 or 7, so the
  // number cannot simply come from that setting.
  EXPECT_EQ(workbook->GetSheets().Count(), 1);
  EXPECT_EQ(workbook->BuiltinDocumentProperty("Title"),
            "Outline Comparison of srv:Sales.Next to srv:Sales.Plan");
  EXPECT_EQ(workbook->BuiltinDocumentProperty("Author"), "Orlesk");
  EXPECT_EQ(workbook->BuiltinDocumentProperty("Company"), "Fenmarrow");
  EXPECT_EQ(workbook->BuiltinDocumentProperty("Comments"), "Created with outline-delta");
  EXPECT_EQ(application.DisplayAlerts(), GetParam().display_alerts);
  EXPECT_EQ(application.SheetsInNewWorkbook(), GetParam().sheets_in_new_workbook);
}

INSTANTIATE_TEST_SUITE_P(Settings, CreateReportWorkbookTest,
                         ::testing::Values(ApplicationSettings{true, 3},
                                           ApplicationSettings{false, 7},
                                           ApplicationSettings{true, 1}));

// The third argument is the filter's note; the tests above leave it out and get the comment
// without the "; filtered:" part.
TEST(CreateReportWorkbookTest, AFilteredReportSaysSoInItsComments) {
  sheet::Application application;
  sheet::Workbook* workbook =
      CreateReportWorkbook(&application, "title", "changes of comment ignored");
  ASSERT_NE(workbook, nullptr);
  EXPECT_EQ(workbook->BuiltinDocumentProperty("Comments"),
            "Created with outline-delta; filtered: changes of comment ignored");
}

TEST(CreateReportWorkbookWithoutApplicationTest, MakesNothingAndRaisesNothing) {
  EXPECT_EQ(CreateReportWorkbook(nullptr, "title"), nullptr);
}

// A folder of its own for each test, removed afterwards.
class BatchFinishTest : public ::testing::Test {
 protected:
  // One row is written, without a sheet being begun, so that there is a report to save.
  BatchFinishTest() {
    report_.writer.Emit("Jan", compare::ChangeEntry{"Added or unable to locate by name/alias."});
  }

  // A batch run's finish; what made it fail.
  std::optional<std::string> Finish(const std::string& output_path) {
    // The fixture's own pointers are passed, so a test can see afterwards whether the finish
    // cleared them. No value returned means success.
    return FinishReport(report_.application, report_.workbook, {false, output_path, ""});
  }

  // Goes into subfolders too, so a file left behind anywhere below the test's folder shows up.
  std::set<fs::path> FolderEntries() const {
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
      entries.insert(entry);
    }
    return entries;
  }

  static std::string Beginning(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Starts as two null characters, so a missing or empty file cannot compare equal to the
    // expected beginning.
    std::string start(2, '\0');
    in.read(start.data(), 2);
    return start;
  }

  ReportRun report_;
  test_support::TemporaryFolder folder_;
};

TEST_F(BatchFinishTest, SavesClosesAndQuits) {
  const fs::path path = folder_.Path() / "report.xlsx";
  // The temporary stream is closed at the end of this statement, so the older file is complete on
  // disk before the finish has to replace it.
  std::ofstream(path) << "an older report";
  EXPECT_EQ(Finish(path.string()), std::nullopt);
  EXPECT_EQ(Beginning(path), "PK");  // a zip archive, as every .xlsx file is
  // The report is the single entry, so the save left no helper file beside it.
  EXPECT_EQ(FolderEntries(), std::set<fs::path>{path});
  EXPECT_EQ(report_.application, nullptr);
  EXPECT_EQ(report_.workbook, nullptr);
}

struct FailedSaveCase {
  std::string name;
  // Prepares the folder; returns the output path.
  std::function<std::string(const fs::path& folder)> prepare;
  // Set for cases that fail by file permissions alone. The superuser passes those checks, so the
  // save would succeed and the test is skipped instead.
  bool needs_permission_checks = false;
  friend void PrintTo(const FailedSaveCase& c, std::ostream* out) { *out << c.name; }
};

class FailedBatchSaveTest : public BatchFinishTest,
                            public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedBatchSaveTest, FailsTheRunLeavesNoFileAndStillQuits) {
  if (GetParam().needs_permission_checks && geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind the superuser";
  }
  const std::string output_path = GetParam().prepare(folder_.Path());
  // Taken after the preparation, so folders made by the case itself do not count as left behind.
  const std::set<fs::path> before = FolderEntries();
  // If the finish wrongly reported success the message would be empty, which fails either branch
  // below.
  const std::string message = Finish(output_path).value_or("");
  EXPECT_EQ(FolderEntries(), before);
  if (output_path.empty()) {
    EXPECT_EQ(message, "cannot save the report: no output path was given (option -o)");
  } else {
    const std::string start = "cannot save the report to \"" + output_path + "\": ";
    EXPECT_TRUE(message.starts_with(start)) << message;
    EXPECT_GT(message.size(), start.size()) << "no reason given";
    // The search starts after the prefix, which names the path once itself. Errors of the
    // filesystem library carry the path in their own text, so passing one on unchanged would
    // repeat it.
    EXPECT_EQ(message.find(output_path, start.size()), std::string::npos)
        << "the path is named twice: " << message;
  }
  EXPECT_EQ(report_.application, nullptr);
  EXPECT_EQ(report_.workbook, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedBatchSaveTest,
    ::testing::Values(FailedSaveCase{"EmptyOutputPath",
                                     [](const fs::path&) { return std::string(); }},
                      FailedSaveCase{"MissingFolder",
                                     [](const fs::path& folder) {
                                       return (folder / "missing" / "report.xlsx").string();
                                     }},
                      FailedSaveCase{"PathIsAFolder",
                                     [](const fs::path& folder) {
                                       // A folder already has the report's name, so no file can
                                       // take its place.
                                       fs::create_directory(folder / "report.xlsx");
                                       return (folder / "report.xlsx").string();
                                     }},
                      FailedSaveCase{"FolderNotWritable",
                                     [](const fs::path& folder) {
                                       fs::create_directory(folder / "locked");
                                       // Reading and entering stay allowed, because FolderEntries
                                       // has to list this folder as well; only writing is refused.
                                       fs::permissions(
                                           folder / "locked",
                                           fs::perms::owner_read | fs::perms::owner_exec);
                                       return (folder / "locked" / "report.xlsx").string();
                                     },
                                     true}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return info.param.name; });

// With no application there is nothing to save, and a batch run must report that as a failure
// instead of ending quietly.
TEST(BatchFinishWithoutApplicationTest, FailsTheRun) {
  std::unique_ptr<sheet::Application> application;
  sheet::Workbook* workbook = nullptr;
  const std::string path = "/tmp/never-written.xlsx";
  const std::string message = FinishReport(application, workbook, {false, path, ""}).value_or("");
  EXPECT_TRUE(message.starts_with("cannot save the report to \"" + path + "\": ")) << message;
  EXPECT_FALSE(fs::exists(path));
}

// Records what the report window is asked to do; the user cancels the Save As
// dialog.
class RecordingWindow : public sheet::ApplicationWindow {
 public:
  // Holds a reference, so the log must outlive the window, and with it the application that owns
  // the window.
  explicit RecordingWindow(std::vector<std::string>& log) : log_(log) {}
  void SetState(int state) override {
    log_.push_back(state == sheet::kWindowMinimized   ? "minimized"
                   : state == sheet::kWindowMaximized ? "maximized"
                                                      : "normal");
  }
  void BringToFront() override { log_.push_back("to front"); }
  std::optional<std::string> AskSaveAsPath(const std::string& proposed_name) override {
    log_.push_back("save as " + proposed_name);
    // No path stands for a cancelled dialog.
    return std::nullopt;
  }

 private:
  std::vector<std::string>& log_;
};

struct InteractiveCase {
  std::string name;
  int window_state;
  // Name of the environment variable to set, not its value; the cases use two different spellings.
  std::string olap_path_variable;  // empty: none set
  // "save as" stands for the dialog with the proposed name.
  std::vector<std::string> log;
  friend void PrintTo(const InteractiveCase& c, std::ostream* out) { *out << c.name; }
};

class InteractiveFinishTest : public ::testing::TestWithParam<InteractiveCase> {
 protected:
  // Clears all three spellings, so a variable set on the machine cannot change the proposed
  // folder.
  void SetUp() override {
    for (const char* variable : {"OLAPPATH", "OlapPath", "olappath"}) unsetenv(variable);
  }
  // Clearing again removes the variable that the test set, whose folder is gone by then.
  void TearDown() override { SetUp(); }
};

TEST_P(InteractiveFinishTest, OffersTheReportForSavingAndLeavesItOpenMaximized) {
  const InteractiveCase& c = GetParam();
  test_support::TemporaryFolder folder;
  fs::create_directories(folder / "olap/Client");
  const std::string home = folder / "home";
  ScopedEnvironmentVariable home_variable("HOME", home);
  if (!c.olap_path_variable.empty())
    setenv(c.olap_path_variable.c_str(), (folder / "olap").c_str(), 1);
  // With the variable set to the folder "olap", the dialog proposes
  // "olap/Client/srv:Sales.Next_changes.xlsx"; without it, the same file name in the home folder.
  const std::string proposed = (c.olap_path_variable.empty() ? home : folder / "olap/Client") +
                               "/srv:Sales.Next_changes.xlsx";
  std::vector<std::string> expected_log = c.log;
  for (std::string& entry : expected_log) {
    // The full path is known only at run time, so it is added to the case's short entry here.
    if (entry == "save as") entry += " " + proposed;
  }
  // Declared before the application, so it is destroyed after it and the window's reference stays
  // valid.
  std::vector<std::string> log;
  auto application = std::make_unique<sheet::Application>(std::make_unique<RecordingWindow>(log));
  application->SetWindowState(c.window_state);
  // Switched off so that the check below shows the finish turning it on again.
  application->SetScreenUpdating(false);
  sheet::Workbook* workbook = CreateReportWorkbook(application.get(), "title");
  // With a second sheet, the check that the first one is active at the end means something.
  workbook->GetSheets().Add(workbook->GetSheets().Item(1));
  // Drops what the preparation logged, such as the change of window state, so that just the
  // finish's calls are compared.
  log.clear();

  EXPECT_EQ(FinishReport(application, workbook, {true, "", "srv:Sales.Next"}), std::nullopt);
  EXPECT_EQ(log, expected_log);
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(application->WindowState(), sheet::kWindowMaximized);
  EXPECT_TRUE(application->ScreenUpdating());
  EXPECT_EQ(application->EnableCancelKey(), 1);
  ASSERT_NE(workbook, nullptr);
  // Compares addresses: it must be the same sheet object, not merely one that looks alike.
  EXPECT_EQ(&workbook->ActiveSheet(), &workbook->GetSheets().Item(1));
  EXPECT_FALSE(workbook->IsClosed());
  // The dialog was cancelled, so the workbook has no path yet.
  EXPECT_EQ(workbook->FullName(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InteractiveFinishTest,
    ::testing::Values(InteractiveCase{"MinimizedShownNormalForTheDialog",
                                      sheet::kWindowMinimized,
                                      "OLAPPATH",
                                      {"normal", "to front", "save as", "maximized"}},
                      InteractiveCase{"MaximizedStaysSo",
                                      sheet::kWindowMaximized,
                                      "OLAPPATH",
                                      {"to front", "save as", "maximized"}},
                      InteractiveCase{"NormalStaysSoForTheDialog",
                                      sheet::kWindowNormal,
                                      "OlapPath",
                                      {"to front", "save as", "maximized"}},
                      // The home folder takes the client's folder's place.
                      InteractiveCase{"WithoutOlapPath",
                                      sheet::kWindowNormal,
                                      "",
                                      {"to front", "save as", "maximized"}}),
    [](const ::testing::TestParamInfo<InteractiveCase>& info) { return info.param.name; });

// Without a display the dialog is never shown, so nothing is saved.
TEST(HeadlessInteractiveFinishTest, SavesNothingAndLeavesTheReportOpen) {
  ReportRun report;
  // Starts minimized, so the maximized state checked below must come from the finish.
  report.application->SetWindowState(sheet::kWindowMinimized);
  FinishReport(report.application, report.workbook, {true, "", "srv:Sales.Next"});
  ASSERT_NE(report.application, nullptr);
  EXPECT_EQ(report.application->WindowState(), sheet::kWindowMaximized);
  EXPECT_TRUE(report.application->RecentFiles().empty());
  EXPECT_FALSE(report.workbook->IsClosed());
}

}  // namespace
}  // namespace report
