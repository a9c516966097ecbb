/*
 * Checks the application object of a spreadsheet library: its settings, its dealings with a
 * window, its Save As dialog, and its refusal of work once it has quit or a workbook is closed. A
 * mock window stands in for the user: it receives the application's calls and supplies the answers
 * to its questions, so the order of the expectations describes a dialog step by step. Saving tests
 * use a temporary folder and look at the files left there. The refusal tests run tables of
 * operations, each on an application of its own, because quitting or closing cannot be taken back
 * within a test.
 */
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sheet/spreadsheet.h"
#include "tests/platform/sheet/mock_window.h"
#include "tests/platform/sheet/xlsx_reader.h"
#include "tests/support/temporary_folder.h"

namespace {

using sheet_test::MockWindow;
using ::testing::HasSubstr;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::Return;

// One value for one setting. The label becomes part of the test name, so it must be unique and
// hold only letters, digits and underscores.
struct SettingCase {
  std::string label;
  std::function<void(sheet::Application&)> set;
  bool accepted;
};

class ApplicationSettings : public ::testing::TestWithParam<SettingCase> {};

// After a refusal all three settings must still have the values of a fresh application: normal
// window, 3 sheets, mode 1. Checking them together shows that a refused value changes neither its
// own setting nor one of the others.
TEST_P(ApplicationSettings, AcceptOnlyTheirKnownValues) {
  sheet::Application application;
  if (GetParam().accepted) {
    EXPECT_NO_THROW(GetParam().set(application));
  } else {
    EXPECT_THROW(GetParam().set(application), sheet::SheetError);
    EXPECT_EQ(application.WindowState(), sheet::kWindowNormal);
    EXPECT_EQ(application.SheetsInNewWorkbook(), 3);
    EXPECT_EQ(application.EnableCancelKey(), 1);
  }
}

// The lambda captures by value, because it runs long after this function has returned. The state
// is negated for the label, since a minus sign cannot stand in a test name; this works as long as
// the window states are zero or negative.
SettingCase WindowStateCase(int state, bool accepted) {
  return {"window_state_" + std::to_string(-state), [=](auto& a) { a.SetWindowState(state); },
          accepted};
}
SettingCase SheetCountCase(int count, bool accepted) {
  return {"sheets_" + std::to_string(count), [=](auto& a) { a.SetSheetsInNewWorkbook(count); },
          accepted};
}
// Adds 1 for the label so that the refused mode -1 gives "cancel_key_0" instead of a minus sign;
// mode 3 gives "cancel_key_4".
SettingCase CancelKeyCase(int mode, bool accepted) {
  return {"cancel_key_" + std::to_string(mode + 1), [=](auto& a) { a.SetEnableCancelKey(mode); },
          accepted};
}

// The numbers sit on both sides of each limit: 1 and 255 sheets are accepted, 0 and 256 refused;
// modes 0 and 2 are accepted, -1 and 3 refused.
INSTANTIATE_TEST_SUITE_P(Values, ApplicationSettings,
                         ::testing::Values(WindowStateCase(sheet::kWindowMinimized, true),
                                           WindowStateCase(sheet::kWindowNormal, true),
                                           WindowStateCase(sheet::kWindowMaximized, true),
                                           WindowStateCase(0, false), SheetCountCase(1, true),
                                           SheetCountCase(255, true), SheetCountCase(0, false),
                                           SheetCountCase(256, false), CancelKeyCase(0, true),
                                           CancelKeyCase(2, true), CancelKeyCase(-1, false),
                                           CancelKeyCase(3, false)),
                         [](const auto& info) { return info.param.label; });

// The application owns the mock, and a test sets its expectations through the reference.
// `NiceMock` lets calls without an expectation pass silently, so a test names only those it is
// about.
class ApplicationWithWindow : public ::testing::Test {
 protected:
  sheet::Application application{std::make_unique<NiceMock<MockWindow>>()};
  // Must stay below `application`, since members are initialized in the order of their declaration
  // and this one calls into it. The cast holds because the window is the very mock handed over one
  // line above.
  MockWindow& window = static_cast<MockWindow&>(application.Window());
  test_support::TemporaryFolder folder;
};

// The workbook is added before the window is activated, because activating without one throws, as
// the next test shows. The state is read back at the end, so it is both passed on and kept.
TEST_F(ApplicationWithWindow, PassesWindowChangesToTheWindow) {
  InSequence in_order;
  EXPECT_CALL(window, SetState(sheet::kWindowMinimized));
  EXPECT_CALL(window, SetVisible(true));
  EXPECT_CALL(window, BringToFront());
  application.SetWindowState(sheet::kWindowMinimized);
  application.SetVisible(true);
  application.AddWorkbook();
  application.ActivateActiveWindow();
  EXPECT_EQ(application.WindowState(), sheet::kWindowMinimized);
}

TEST_F(ApplicationWithWindow, WithoutAWorkbookHasNoActiveCellWindowOrWorkbookToSave) {
  // The dialog must fail before it asks: without a workbook there is nothing to save, so the user
  // should not be troubled for a name.
  EXPECT_CALL(window, AskSaveAsPath).Times(0);
  EXPECT_THROW(application.ActiveCell(), sheet::SheetError);
  EXPECT_THROW(application.ActivateActiveWindow(), sheet::SheetError);
  EXPECT_THROW(application.ShowSaveAsDialog("report.xlsx"), sheet::SheetError);
}

TEST_F(ApplicationWithWindow, TellsTheWindowOfChangesOnlyWhileTheScreenUpdates) {
  sheet::Workbook& workbook = application.AddWorkbook();
  application.SetScreenUpdating(false);
  // This expectation is verified and cleared before updating is switched on again; otherwise the
  // ban would not be tied to the quiet write alone.
  EXPECT_CALL(window, WorkbookChanged).Times(0);
  workbook.ActiveSheet().Cells(1, 1).SetValue("quiet");
  ::testing::Mock::VerifyAndClearExpectations(&window);

  // `Ref` compares the address, so the notice must carry this very workbook. The two statements
  // below lead to at least two notices; the upper number is left open.
  EXPECT_CALL(window, WorkbookChanged(::testing::Ref(workbook))).Times(::testing::AtLeast(2));
  application.SetScreenUpdating(true);
  workbook.ActiveSheet().Cells(2, 1).SetValue("seen");
}

// The first round declines the replacement, so the dialog must come back and offer the name just
// chosen, not the original proposal. The second round agrees, and only then is the file written.
TEST_F(ApplicationWithWindow, SavesWhereTheSaveAsDialogSaysOnceAnExistingFileMayBeReplaced) {
  sheet::Workbook& workbook = application.AddWorkbook();
  workbook.ActiveSheet().Cells(1, 1).SetValue("saved");
  const std::string path = (folder / "chosen.xlsx");
  // The temporary stream closes at the end of this statement, so the file exists with its content
  // before the dialog looks for it.
  std::ofstream(path) << "old";
  InSequence in_order;
  EXPECT_CALL(window, AskSaveAsPath("proposed.xlsx")).WillOnce(Return(path));
  EXPECT_CALL(window, ConfirmReplace(path)).WillOnce(Return(false));
  EXPECT_CALL(window, AskSaveAsPath(path)).WillOnce(Return(path));
  EXPECT_CALL(window, ConfirmReplace(path)).WillOnce(Return(true));

  application.ShowSaveAsDialog("proposed.xlsx");

  // Reading the file back as a workbook proves that the old content was replaced, since "old" is
  // no workbook.
  EXPECT_EQ(sheet_test::ReadXlsx(path).sheets.at(0).cells.at({1, 1}).text, "saved");
  EXPECT_EQ(application.RecentFiles(), std::vector<std::string>{path});
}

TEST_F(ApplicationWithWindow, ARefusedNameIsToldWithoutAskingToReplaceIt) {
  application.AddWorkbook();
  const std::string input = folder / "plan.xlsx";
  // The file must exist, or a missing question about replacing it would prove nothing. The
  // protection has to win over that question: the user first hears of the refusal, then is asked
  // for another name, and the empty answer cancels.
  std::ofstream(input) << "an input of the run";
  application.ProtectFiles({input});
  InSequence in_order;
  EXPECT_CALL(window, AskSaveAsPath("proposed.xlsx")).WillOnce(Return(input));
  EXPECT_CALL(window, ShowSaveError);
  EXPECT_CALL(window, AskSaveAsPath(input)).WillOnce(Return(std::nullopt));
  EXPECT_CALL(window, ConfirmReplace).Times(0);
  application.ShowSaveAsDialog("proposed.xlsx");
}

// Choosing an existing folder as the file name makes the save fail reliably. The dialog reports
// the error and asks again with the same name until an empty answer ends it.
TEST_F(ApplicationWithWindow, ShowsAFailedSaveAndAsksAgainUntilCancelled) {
  application.AddWorkbook();
  const std::string folder_path = folder.Path().string();
  InSequence in_order;
  EXPECT_CALL(window, AskSaveAsPath("report.xlsx")).WillOnce(Return(folder_path));
  EXPECT_CALL(window, ShowSaveError(HasSubstr("it is a folder")));
  EXPECT_CALL(window, AskSaveAsPath(folder_path)).WillOnce(Return(std::nullopt));

  application.ShowSaveAsDialog("report.xlsx");

  // A failed save must leave neither a partial file behind nor an entry among the recent files.
  EXPECT_TRUE(folder.Entries().empty());
  EXPECT_TRUE(application.RecentFiles().empty());
}

struct ProposalCase {
  std::string proposed;
  std::string offered;
};

// Takes the fixture from one base and the parameter from the other, since the fixture itself has
// none.
class SaveAsProposals : public ApplicationWithWindow,
                        public ::testing::WithParamInterface<ProposalCase> {};

// Cancels at once, as only the name offered to the user matters here.
TEST_P(SaveAsProposals, OfferTheFormatThatIsSaved) {
  application.AddWorkbook();
  EXPECT_CALL(window, AskSaveAsPath(GetParam().offered)).WillOnce(Return(std::nullopt));
  application.ShowSaveAsDialog(GetParam().proposed);
}

// An ending ".xls" in either case becomes ".xlsx", while dots earlier in the name stay:
// "Sales.Next_changes.xls" gives "Sales.Next_changes.xlsx". The names ending in ".xlsx" and
// ".xlsm" are kept, and so is "xls", which has no dot and thus no ending. An empty proposal stays
// empty.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveAsProposals,
    ::testing::Values(ProposalCase{"/opt/olap/Client/srv:Sales.Next_changes.xls",
                                   "/opt/olap/Client/srv:Sales.Next_changes.xlsx"},
                      ProposalCase{"REPORT.XLS", "REPORT.xlsx"},
                      ProposalCase{"report.xlsx", "report.xlsx"},
                      ProposalCase{"report.xlsm", "report.xlsm"}, ProposalCase{"xls", "xls"},
                      ProposalCase{"", ""}));

// Without a window there is nobody to ask, and the dialog behaves as if it had been cancelled: it
// returns without an exception and writes nothing.
TEST(HeadlessApplication, NeverAsksAndSoSavesNothingFromTheSaveAsDialog) {
  test_support::TemporaryFolder folder;
  sheet::Application application;
  application.AddWorkbook();
  application.ShowSaveAsDialog((folder / "report.xls"));
  EXPECT_TRUE(folder.Entries().empty());
  EXPECT_TRUE(application.RecentFiles().empty());
}

// Every operation of the object model, each applied to a fresh application.
struct Operations {
  // The tests take these references before they quit or close and use them afterwards, so
  // workbooks and sheets have to outlive their closing in order to refuse the call.
  sheet::Application& application;
  sheet::Workbook& workbook;
  sheet::Worksheet& sheet;
  sheet::Cell cell;
};

using OperationTable = std::vector<std::pair<std::string, std::function<void(Operations&)>>>;

// Used only after quitting, since closing a workbook leaves the application itself at work. The
// setters get values that a running application takes, so that the exception comes from the
// quitting and not from the argument.
const OperationTable kApplicationOperations = {
    {"WindowState", [](Operations& o) { o.application.WindowState(); }},
    {"SetWindowState", [](Operations& o) { o.application.SetWindowState(sheet::kWindowNormal); }},
    {"SetVisible", [](Operations& o) { o.application.SetVisible(true); }},
    {"SetEnableCancelKey", [](Operations& o) { o.application.SetEnableCancelKey(1); }},
    {"SetScreenUpdating", [](Operations& o) { o.application.SetScreenUpdating(true); }},
    {"DisplayAlerts", [](Operations& o) { o.application.DisplayAlerts(); }},
    {"SetDisplayAlerts", [](Operations& o) { o.application.SetDisplayAlerts(false); }},
    {"SheetsInNewWorkbook", [](Operations& o) { o.application.SheetsInNewWorkbook(); }},
    {"SetSheetsInNewWorkbook", [](Operations& o) { o.application.SetSheetsInNewWorkbook(1); }},
    {"AddWorkbook", [](Operations& o) { o.application.AddWorkbook(); }},
    {"ActiveCell", [](Operations& o) { o.application.ActiveCell(); }},
    {"ActivateActiveWindow", [](Operations& o) { o.application.ActivateActiveWindow(); }},
    {"ShowSaveAsDialog", [](Operations& o) { o.application.ShowSaveAsDialog("x.xlsx"); }},
    {"ProtectFiles", [](Operations& o) { o.application.ProtectFiles({}); }},
    {"Quit", [](Operations& o) { o.application.Quit(); }},
};

// Serves both refusal tests: these operations must fail after the application has quit and also
// after just their workbook was closed. An operation added to the workbook, its sheets or cells
// needs a row here to be covered by both.
const OperationTable kWorkbookOperations = {
    {"ActiveSheet", [](Operations& o) { o.workbook.ActiveSheet(); }},
    {"SheetsCount", [](Operations& o) { o.workbook.GetSheets().Count(); }},
    {"SheetsItemByPosition", [](Operations& o) { o.workbook.GetSheets().Item(1); }},
    {"SheetsItemByName", [](Operations& o) { o.workbook.GetSheets().Item("Sheet1"); }},
    {"SheetsAdd", [](Operations& o) { o.workbook.GetSheets().Add(o.sheet); }},
    {"SetProperty", [](Operations& o) { o.workbook.SetBuiltinDocumentProperty("Title", "t"); }},
    {"Property", [](Operations& o) { o.workbook.BuiltinDocumentProperty("Title"); }},
    {"SaveAs", [](Operations& o) { o.workbook.SaveAs("/nonexistent/x.xlsx", 1, true); }},
    {"Close", [](Operations& o) { o.workbook.Close(); }},
    {"Name", [](Operations& o) { o.sheet.Name(); }},
    {"SetName", [](Operations& o) { o.sheet.SetName("Year"); }},
    {"SheetActivate", [](Operations& o) { o.sheet.Activate(); }},
    {"Cells", [](Operations& o) { o.sheet.Cells(1, 1); }},
    {"SheetActiveCell", [](Operations& o) { o.sheet.ActiveCell(); }},
    {"SetVerticalAlignment",
     [](Operations& o) { o.sheet.SetVerticalAlignmentOfAllCells(sheet::kAlignTop); }},
    {"SetColumnWidth", [](Operations& o) { o.sheet.SetColumnWidth(1, 10); }},
    {"AutoFitColumns", [](Operations& o) { o.sheet.AutoFitColumns(); }},
    {"AutoFitRows", [](Operations& o) { o.sheet.AutoFitRows(); }},
    {"SetValue", [](Operations& o) { o.cell.SetValue("x"); }},
    {"Text", [](Operations& o) { o.cell.Text(); }},
    {"Offset", [](Operations& o) { o.cell.Offset(1, 0); }},
    {"CellActivate", [](Operations& o) { o.cell.Activate(); }},
};

TEST(QuitApplication, RefusesEveryOperation) {
  for (const OperationTable* table : {&kApplicationOperations, &kWorkbookOperations}) {
    for (const auto& [name, operation] : *table) {
      // A new application for each operation, so that one refusal cannot influence the next.
      sheet::Application application;
      sheet::Workbook& workbook = application.AddWorkbook();
      // Gathered while the application still runs; afterwards asking for the active sheet or a
      // cell would itself throw, outside the expectation.
      Operations operations{application, workbook, workbook.ActiveSheet(),
                            workbook.ActiveSheet().Cells(1, 1)};
      application.Quit();
      EXPECT_TRUE(application.HasQuit());
      EXPECT_THROW(operation(operations), sheet::SheetError) << name;
    }
  }
}

// Runs only the workbook table and leaves the application open, so a refusal here can come only
// from the closed workbook. `IsClosed` must go on answering.
TEST(ClosedWorkbook, RefusesEveryOperationOnItselfItsSheetsAndCells) {
  for (const auto& [name, operation] : kWorkbookOperations) {
    sheet::Application application;
    sheet::Workbook& workbook = application.AddWorkbook();
    Operations operations{application, workbook, workbook.ActiveSheet(),
                          workbook.ActiveSheet().Cells(1, 1)};
    workbook.Close();
    EXPECT_TRUE(workbook.IsClosed());
    EXPECT_THROW(operation(operations), sheet::SheetError) << name;
  }
}

// The second workbook is active because it was added last. Once it is closed, the active cell must
// belong to the first, which the text read back from its cell 1, 1 confirms. With the first closed
// too, there is no active cell left.
TEST(ClosedWorkbook, PassesTheActiveWorkbookOnToAnOpenOne) {
  sheet::Application application;
  sheet::Workbook& first = application.AddWorkbook();
  sheet::Workbook& second = application.AddWorkbook();
  second.Close();
  application.ActiveCell().SetValue("first");
  EXPECT_EQ(first.ActiveSheet().Cells(1, 1).Text(), "first");
  first.Close();
  EXPECT_THROW(application.ActiveCell(), sheet::SheetError);
}

TEST(QuitApplication, HidesItsWindow) {
  auto window = std::make_unique<NiceMock<MockWindow>>();
  // Set before the window is moved into the application, because the pointer is empty after that.
  // The mock verifies the call when it is destroyed.
  EXPECT_CALL(*window, SetVisible(false));
  sheet::Application application(std::move(window));
  application.Quit();
}

}  // namespace
