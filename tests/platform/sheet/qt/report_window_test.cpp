// The report window under Qt's offscreen platform, used as a person would:
// its tabs and tables, its window states, the Save As dialog, the File menu
// from the keyboard, the question before an unsaved report closes, and the
// progress it shows while another thread writes the workbook.
#include "platform/sheet/qt/report_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/desktop/test_environment.h"
#include "tests/platform/sheet/xlsx_reader.h"
#include "tests/support/file_content.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Given to the workbook as its Title property and expected back as the title of the window.
constexpr const char* kTitle = "Outline Comparison of next.otl to plan.otl";
// The message boxes' title.
constexpr const char* kProduct = "Outline Delta";
const QString kSaveAs = QStringLiteral("Save As");
// An upper bound for waits, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kPatienceMilliseconds = 5000;

// The desktop's opener of files while it lives: the URLs it was asked to
// open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Qt finds the slot by this name at run time, so Open must remain a slot that takes one QUrl;
  // renaming it alone would still compile.
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  // Qt keeps a plain pointer to the handler, which must not outlast this object.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }

  std::vector<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};

// The desktop's file types while it lives: xdg-mime names `program` as the
// one that opens .xlsx files (none when empty).
class DesktopTypes {
 public:
  // Puts a folder with its own xdg-mime in front of PATH, so that a lookup by name finds the
  // script first while other programs are still found.
  explicit DesktopTypes(const std::string& program)
      : path_("PATH", folder_.Path().string() + ":" + getenv("PATH")) {
    // The script ignores its arguments and prints the same answer to whatever it is asked.
    const std::string script = folder_.Write("xdg-mime", "#!/bin/sh\necho '" + program + "'\n");
    // Includes the right to execute, without which the script could not be run as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

 private:
  // Must stay above path_, whose initializer needs the folder's path. Destruction runs the other
  // way round, so path_ goes before the folder does.
  test_support::TemporaryFolder folder_;
  ScopedEnvironmentVariable path_;
};

// The user's answers to "replace the file that is there?", and whether it is
// then replaced.
struct ReplaceAnswer {
  QMessageBox::StandardButton answer;
  bool replaced;
};
// No has to come before Yes: tests run both against one workbook, and after a No they may expect
// that it has no saved name yet.
constexpr ReplaceAnswer kReplaceAnswers[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};

// The cast throws if the dialog is not a message box. The button must be one that the box offers,
// since button() returns null for others.
void Click(QWidget& box, QMessageBox::StandardButton button) {
  dynamic_cast<QMessageBox&>(box).button(button)->click();
}

// An application with the report window and one workbook of three sheets.
class ReportWindowTest : public testing::Test {
 protected:
  // Runs after the members are built, so workbook_ already has its single sheet. Year and Market
  // are added behind it, which gives the order Accounts, Year, Market.
  ReportWindowTest() {
    workbook_.SetBuiltinDocumentProperty("Title", kTitle);
    sheet::Worksheet& accounts = workbook_.GetSheets().Item(1);
    accounts.SetName("Accounts");
    accounts.SetVerticalAlignmentOfAllCells(sheet::kAlignTop);
    accounts.Cells(1, 1).SetValue("Freight");
    accounts.Cells(1, 2).SetValue("Moved\nOld Parent: \"Cost of Sales\"\nNew Parent: \"Other\"");
    accounts.Cells(2, 1).SetValue("Utilities");
    accounts.Cells(2, 2).SetValue("Deleted or unable to locate by name/alias.");
    sheet::Worksheet& year = workbook_.GetSheets().Add(accounts);
    year.SetName("Year");
    year.Cells(1, 1).SetValue("Year");
    year.Cells(1, 2).SetValue("No changes found in this dimension");
    workbook_.GetSheets().Add(year).SetName("Market");
    // Done last, so that tests start with the first sheet active whatever adding the others did.
    accounts.Activate();
  }

  // Returns once the window is exposed and its pending events have run; tests read tabs and tables
  // right after it.
  void Show() {
    window_.SetVisible(true);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QCoreApplication::processEvents();
  }

  QTabWidget& Tabs() { return Control<QTabWidget>(window_, "tabSheets"); }
  // Tabs count from 0 while the workbook's sheets count from 1. The tab must exist, so tests that
  // depend on the number of tabs assert it first.
  QTreeView& Table(int tab) { return *dynamic_cast<QTreeView*>(Tabs().widget(tab)); }
  QAction& Command(const char* name) { return Control<QAction>(window_, name); }
  // Empty until a save has succeeded, which is how tests tell a cancelled or refused save from a
  // finished one.
  std::string Saved() const { return workbook_.FullName(); }

  // The Save As dialog comes up; the user types the name and presses Enter.
  void SaveAsWhenAsked(const std::string& path) {
    // The path is captured by value because the handler runs later, when this function has
    // returned and its parameter may be gone.
    script_.When(kSaveAs, [path](QWidget& dialog) {
      auto& name = Control<QLineEdit>(dialog, "fileNameEdit");
      name.setFocus();
      // With the proposed name selected, typing replaces it instead of adding to it.
      name.selectAll();
      QTest::keyClicks(&name, QString::fromStdString(path));
      PressEnter(dialog);
    });
  }
  void CancelSaveAsWhenAsked() {
    script_.When(kSaveAs, [](QWidget& dialog) { PressEsc(dialog); });
  }

  test_support::TemporaryFolder folder_;
  // The application owns the window, and the members below refer into the application, so this
  // order of declaration has to stay.
  sheet::Application application_{std::make_unique<sheet::ReportWindow>()};
  sheet::ReportWindow& window_ = dynamic_cast<sheet::ReportWindow&>(application_.Window());
  // The sheet count is set before the workbook is added, since it applies to new workbooks. With
  // one sheet here and two from the constructor, the tests find three.
  sheet::Workbook& workbook_ = [this]() -> sheet::Workbook& {
    application_.SetSheetsInNewWorkbook(1);
    return application_.AddWorkbook();
  }();
  // Holds the answers to dialogs still to come. They are scripted before the call that opens the
  // dialog, because that call does not return while the dialog is up.
  ModalScript script_;
};

TEST_F(ReportWindowTest, ShowsEachSheetAsATabInWorkbookOrderTitledWithTheReport) {
  // The second round changes the active sheet while the window is already visible, so the tabs
  // must follow the workbook and not just its state when first shown.
  const struct { int active_sheet; } cases[] = {{1}, {2}};
  for (const auto& c : cases) {
    workbook_.GetSheets().Item(c.active_sheet).Activate();
    workbook_.GetSheets().Item(3).Cells(1, 1).SetValue("Market");
    Show();
    EXPECT_EQ(window_.windowTitle(), kTitle);
    ASSERT_EQ(Tabs().count(), 3);
    EXPECT_EQ(Tabs().tabText(0), "Accounts");
    EXPECT_EQ(Tabs().tabText(1), "Year");
    EXPECT_EQ(Tabs().tabText(2), "Market");
    // Sheet 1 is tab 0.
    EXPECT_EQ(Tabs().currentIndex(), c.active_sheet - 1) << "the active sheet is the one shown";

    const QAbstractItemModel& accounts = *Table(0).model();
    EXPECT_EQ(accounts.headerData(0, Qt::Horizontal).toString(), "Member");
    EXPECT_EQ(accounts.headerData(1, Qt::Horizontal).toString(), "Change");
    ASSERT_EQ(accounts.rowCount(), 2);
    ASSERT_EQ(accounts.columnCount(), 2);
    EXPECT_EQ(accounts.index(0, 0).data().toString(), "Freight");
    EXPECT_EQ(accounts.index(0, 1).data().toString().toStdString(),
              "Moved\nOld Parent: \"Cost of Sales\"\nNew Parent: \"Other\"");
    EXPECT_EQ(accounts.index(1, 1).data().toString(), "Deleted or unable to locate by name/alias.");
    // The top alignment was set for the whole sheet in the constructor; here it arrives through
    // the model's role for a single cell.
    EXPECT_EQ(accounts.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(Table(1).model()->rowCount(), 1);
  }
}

TEST_F(ReportWindowTest, TablesCannotBeEdited) {
  Show();
  QTreeView& table = Table(0);
  table.setFocus();
  table.setCurrentIndex(table.model()->index(0, 1));
  // F2 is the usual key for editing an item. If an editor opened, it would take the focus and the
  // typed text, and Return would commit it.
  QTest::keyClick(&table, Qt::Key_F2);
  QTest::keyClicks(&table, "typed");
  QTest::keyClick(&table, Qt::Key_Return);
  EXPECT_EQ(FocusName(), "tblAccounts") << "no editor opened";
  EXPECT_EQ(*workbook_.GetSheets().Item(1).CellText(1, 2),
            "Moved\nOld Parent: \"Cost of Sales\"\nNew Parent: \"Other\"");
}

TEST_F(ReportWindowTest, RowsAreAsHighAsTheirTextWrappedAtTheColumnsWidth) {
  sheet::Worksheet& accounts = workbook_.GetSheets().Item(1);
  std::string long_line = "Changed Formula";
  // Forty words make the line too long for the column at either window width used here, with
  // blanks to wrap at.
  for (int word = 0; word < 40; ++word) long_line += " member" + std::to_string(word);
  accounts.Cells(3, 1).SetValue("Margin");
  accounts.Cells(3, 2).SetValue(long_line);
  window_.resize(1000, 600);
  Show();
  QTreeView& table = Table(0);
  // Measures the second column, where the long texts are.
  const auto height = [&](int row) {
    return table.visualRect(table.model()->index(row, 1)).height();
  };
  // The second row's text is short enough for one line and serves as the yardstick for the others.
  const int one_line = height(1);
  ASSERT_GT(one_line, 0);
  // Two pixels of slack, since a row of three lines need not be exactly three times as high as a
  // row of one.
  EXPECT_GE(height(0), 3 * one_line - 2) << "three lines";
  const int wide = height(2);
  EXPECT_GE(wide, 2 * one_line - 2) << "the long line wraps";

  window_.resize(600, 600);
  // The new height may come only after further events, so the test waits for it instead of reading
  // it straight after the resize.
  EXPECT_TRUE(QTest::qWaitFor([&] { return height(2) > wide; }, kPatienceMilliseconds))
      << "a narrower column makes the row higher: " << wide << " then " << height(2);
  EXPECT_EQ(height(1), one_line);
}

TEST_F(ReportWindowTest, WindowStatesApplyToTheWindowShownOrNot) {
  const struct {
    int state;
    Qt::WindowStates shown;
  } cases[] = {
      {sheet::kWindowMinimized, Qt::WindowMinimized},
      {sheet::kWindowMaximized, Qt::WindowMaximized},
      {sheet::kWindowNormal, Qt::WindowNoState},
  };
  for (const auto& c : cases) {
    // Each state is tried twice: first set while the window is hidden, where it must take effect
    // on showing, then set while it is visible.
    application_.SetVisible(false);
    application_.SetWindowState(c.state);
    application_.SetVisible(true);
    // Qt reports the focus in the same flags, so it is masked out before the comparison.
    EXPECT_EQ(window_.windowState() & ~Qt::WindowActive, c.shown) << "shown after: " << c.state;
    // Back to normal first, so that setting the state again is a real change.
    application_.SetWindowState(sheet::kWindowNormal);
    application_.SetWindowState(c.state);
    EXPECT_EQ(window_.windowState() & ~Qt::WindowActive, c.shown) << "while shown: " << c.state;
  }
}

TEST_F(ReportWindowTest, SaveAsProposesTheNameAsAWorkbookInItsFolder) {
  Show();
  const std::string folder = folder_ / "Client";
  fs::create_directories(folder);
  // Just the last extension changes: "srv:Sales.Next_changes.xls" is proposed as
  // "srv:Sales.Next_changes.xlsx", with the colon and the earlier dot kept.
  script_.When(kSaveAs, [&](QWidget& dialog) {
    auto& file_dialog = dynamic_cast<QFileDialog&>(dialog);
    EXPECT_EQ(file_dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(file_dialog.directory().absolutePath().toStdString(), folder);
    EXPECT_EQ(Control<QLineEdit>(dialog, "fileNameEdit").text(), "srv:Sales.Next_changes.xlsx");
    EXPECT_EQ(file_dialog.selectedNameFilter(), "Workbook (*.xlsx)");
    PressEnter(dialog);
  });
  application_.ShowSaveAsDialog(folder + "/srv:Sales.Next_changes.xls");
  // Fails if a scripted dialog never came up, in which case the expectations inside its handler
  // would not have run either.
  EXPECT_TRUE(script_.Done());
  QCoreApplication::processEvents();
  const std::string saved = folder + "/srv:Sales.Next_changes.xlsx";
  EXPECT_EQ(Saved(), saved);
  // Reads the file itself, so the save is proven by its content and not just by the name the
  // workbook reports.
  EXPECT_EQ(sheet_test::ReadXlsx(saved).sheets.at(0).cells.at({1, 1}).text, "Freight");
  EXPECT_EQ(window_.statusBar()->currentMessage().toStdString(), "Saved as " + saved);
  EXPECT_TRUE(window_.isVisible());
}

TEST_F(ReportWindowTest, ANameTypedWithoutExtensionIsSavedAsAWorkbook) {
  Show();
  // The typed name has no extension, and the saved file must get .xlsx, not the .xls of the
  // proposed name.
  SaveAsWhenAsked(folder_ / "changes");
  application_.ShowSaveAsDialog(folder_ / "proposed_changes.xls");
  EXPECT_EQ(Saved(), folder_ / "changes.xlsx");
  EXPECT_TRUE(fs::exists(folder_ / "changes.xlsx"));
}

TEST_F(ReportWindowTest, CancellingSaveAsSavesNothingAndLeavesTheReportOpen) {
  Show();
  CancelSaveAsWhenAsked();
  application_.ShowSaveAsDialog(folder_ / "proposed_changes.xls");
  EXPECT_TRUE(script_.Done());
  EXPECT_EQ(Saved(), "");
  // The folder must be wholly empty: a cancelled save may not leave a temporary file either.
  EXPECT_EQ(folder_.Entries(), std::set<std::string>{});
  EXPECT_TRUE(window_.isVisible());
  EXPECT_FALSE(Command("actOpenSaved").isEnabled());
}

TEST_F(ReportWindowTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  Show();
  for (const ReplaceAnswer& c : kReplaceAnswers) {
    // Written again in each round, so that each answer meets the same earlier file.
    const std::string existing = folder_.Write("report.xlsx", "the earlier report");
    // The dialogs are scripted in the order they appear: Save As, then the question and, after a
    // No, Save As once more, which is then cancelled.
    SaveAsWhenAsked(existing);
    script_.When(kProduct, [&](QWidget& box) {
      auto& question = dynamic_cast<QMessageBox&>(box);
      EXPECT_EQ(box.objectName(), "msgConfirmReplace");
      EXPECT_TRUE(question.text().contains("already exists")) << question.text().toStdString();
      Click(box, c.answer);
    });
    if (!c.replaced) CancelSaveAsWhenAsked();
    application_.ShowSaveAsDialog(existing);
    EXPECT_TRUE(script_.Done());
    // Holds when the content is untouched exactly if the answer was No, so one line covers both
    // rounds.
    EXPECT_EQ(test_support::FileContent(existing) == "the earlier report", !c.replaced);
    EXPECT_EQ(Saved(), c.replaced ? existing : "");
  }
}

TEST_F(ReportWindowTest, ARefusedSaveIsShownAndTheDialogComesBack) {
  const std::string input = folder_.Write("plan.xlsx", "an input of the run");
  application_.ProtectFiles({input});
  Show();
  // Three dialogs follow one another: Save As with the protected name, the error, and Save As
  // again, which Esc ends.
  SaveAsWhenAsked(input);
  // Refused before any question about replacing it.
  script_.When(kProduct, [&](QWidget& box) {
    EXPECT_EQ(box.objectName(), "msgSaveError");
    EXPECT_TRUE(dynamic_cast<QMessageBox&>(box).text().contains("files this run reads"))
        << dynamic_cast<QMessageBox&>(box).text().toStdString();
    PressEnter(box);
  });
  script_.When(kSaveAs, [&](QWidget& dialog) {
    EXPECT_EQ(Control<QLineEdit>(dialog, "fileNameEdit").text(), "plan.xlsx")
        << "the refused name is proposed again";
    PressEsc(dialog);
  });
  application_.ShowSaveAsDialog(folder_ / "proposed_changes.xls");
  EXPECT_TRUE(script_.Done());
  // The protected file keeps its content, and the workbook does not take on its name.
  EXPECT_EQ(test_support::FileContent(input), "an input of the run");
  EXPECT_EQ(Saved(), "");
}

// Here the save comes from code and not from the dialog, so after a No there is no dialog to
// return to: the caller gets a SheetError.
TEST_F(ReportWindowTest, ReplacingWhileAlertsAreOnIsAskedInAMessageBox) {
  Show();
  for (const ReplaceAnswer& c : kReplaceAnswers) {
    const std::string existing = folder_.Write("report.xlsx", "the earlier report");
    script_.When(kProduct, [&](QWidget& box) {
      EXPECT_EQ(box.objectName(), "msgConfirmReplace");
      Click(box, c.answer);
    });
    if (c.replaced) {
      EXPECT_NO_THROW(workbook_.SaveAs(existing, 1, false));
    } else {
      EXPECT_THROW(workbook_.SaveAs(existing, 1, false), sheet::SheetError);
    }
    EXPECT_TRUE(script_.Done());
    EXPECT_EQ(test_support::FileContent(existing) == "the earlier report", !c.replaced);
  }
}

TEST_F(ReportWindowTest, TheFileMenuSavesAndOpensTheSavedFileFromTheKeyboard) {
  UrlCatcher desktop;
  // Names a program for workbooks, so that opening the saved file goes ahead and reaches the URL
  // catcher.
  const DesktopTypes types("spreadsheet.desktop");
  Show();
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  EXPECT_EQ(Command("actSaveAs").shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  EXPECT_EQ(Command("actClose").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  EXPECT_TRUE(Command("actSaveAs").isEnabled());
  EXPECT_FALSE(Command("actOpenSaved").isEnabled()) << "nothing saved yet";

  // The menu's Save As proposes the name the run proposed.
  CancelSaveAsWhenAsked();
  // This first dialog is cancelled, yet its name must be remembered for the one opened from the
  // menu below.
  application_.ShowSaveAsDialog(folder_ / "first_changes.xls");
  script_.When(kSaveAs, [&](QWidget& dialog) {
    EXPECT_EQ(Control<QLineEdit>(dialog, "fileNameEdit").text(), "first_changes.xlsx");
    PressEnter(dialog);
  });
  // The dialog took the activation, and Qt delivers a window's shortcuts only while that window is
  // active.
  Reactivate(window_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  QTest::keyClick(&window_, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  // Waits for the scripted dialog to be answered before the saved name is read.
  EXPECT_TRUE(QTest::qWaitFor([&] { return script_.Done(); }, kPatienceMilliseconds));
  const std::string saved = folder_ / "first_changes.xlsx";
  EXPECT_EQ(Saved(), saved);
  ASSERT_TRUE(Command("actOpenSaved").isEnabled());

  Command("actOpenSaved").trigger();
  // The handler catches the URL, so no outside program starts, and the request can be compared
  // with the saved path.
  ASSERT_EQ(desktop.urls.size(), 1u);
  EXPECT_EQ(desktop.urls[0], QUrl::fromLocalFile(QString::fromStdString(saved)));

  // Saved, so it closes without a question.
  Reactivate(window_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  QTest::keyClick(&window_, Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(window_.isVisible());
}

TEST_F(ReportWindowTest, ClosingAnUnsavedReportAsksWhetherToSaveIt) {
  // What the user does after answering the question; saving needs a second dialog, which may
  // itself be cancelled.
  enum class Then { kNothing, kSave, kCancelSaving };
  const struct {
    const char* name;
    QMessageBox::StandardButton answer;
    Then then;
    bool closed;
  } cases[] = {
      {"cancel", QMessageBox::Cancel, Then::kNothing, false},
      {"discard", QMessageBox::Discard, Then::kNothing, true},
      {"save", QMessageBox::Save, Then::kSave, true},
      {"save, then cancel the dialog", QMessageBox::Save, Then::kCancelSaving, false},
  };
  for (const auto& c : cases) {
    // Each case gets its own application and window, because closing or saving in one case would
    // change what the next one is asked.
    sheet::Application application(std::make_unique<sheet::ReportWindow>());
    auto& window = dynamic_cast<sheet::ReportWindow&>(application.Window());
    sheet::Workbook& workbook = application.AddWorkbook();
    workbook.SetBuiltinDocumentProperty("Title", kTitle);
    workbook.ActiveSheet().Cells(1, 1).SetValue("Freight");
    window.SetVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    script_.When(kProduct, [&](QWidget& box) {
      EXPECT_EQ(box.objectName(), "msgSaveBeforeClose") << c.name;
      Click(box, c.answer);
    });
    // Named after the case, so a file from an earlier case cannot pass for this one's.
    const std::string target = folder_ / (std::string(c.name) + ".xlsx");
    if (c.then == Then::kSave) SaveAsWhenAsked(target);
    if (c.then == Then::kCancelSaving) CancelSaveAsWhenAsked();
    window.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return script_.Done(); }, kPatienceMilliseconds)) << c.name;
    // Cancelling the Save As dialog also calls off the closing, so the unsaved report is not lost.
    EXPECT_EQ(window.isVisible(), !c.closed) << c.name;
    EXPECT_EQ(fs::exists(target), c.then == Then::kSave) << c.name;
  }
}

TEST_F(ReportWindowTest, ShowsProgressWhileAnotherThreadWritesTheWorkbook) {
  // Atomic because the writer thread sets it while the window's thread reads it. Below 0 stands
  // for an amount not yet known.
  std::atomic<int> percent = -1;
  int cancelled = 0;
  window_.ShowWorkUnderWay(
      [&percent] {
        // Loaded once, so that the text and the number handed back agree even if the value changes
        // in between.
        const int now = percent.load();
        return now < 0 ? sheet::WorkProgress{"Comparing the outlines…", std::nullopt}
                       : sheet::WorkProgress{"Compared " + std::to_string(now) + "%", now};
      },
      [&cancelled] { ++cancelled; });
  Show();
  auto& text = Control<QLabel>(window_, "lblProgress");
  auto& bar = Control<QProgressBar>(window_, "barProgress");
  EXPECT_EQ(text.text(), "Comparing the outlines…");
  EXPECT_EQ(window_.windowTitle(), "Comparing the outlines…");
  // Qt shows a bar whose maximum is 0 as busy, without a percentage.
  EXPECT_EQ(bar.maximum(), 0) << "no amount known yet";
  EXPECT_FALSE(Command("actSaveAs").isEnabled());
  EXPECT_FALSE(Command("actClose").isEnabled());

  // Written elsewhere: the window reads nothing of the workbook meanwhile.
  std::thread writer([&] {
    workbook_.GetSheets().Item(1).Cells(5, 1).SetValue("written elsewhere");
    percent = 40;
  });
  // Joined before anything else is checked, so the workbook is not written any more when the
  // window reads it after EndWork.
  writer.join();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return text.text() == "Compared 40%"; }, kPatienceMilliseconds));
  EXPECT_EQ(bar.maximum(), 100);
  EXPECT_EQ(bar.value(), 40);
  QCoreApplication::processEvents();
  // Although the workbook has changed and events have run, no table is built until the work ends.
  EXPECT_EQ(Tabs().count(), 0);

  window_.close();
  EXPECT_TRUE(window_.isVisible()) << "the work must end first";
  EXPECT_EQ(cancelled, 1) << "closing asks the work to stop";
  auto& cancel = Control<QAbstractButton>(window_, "cmdCancel");
  EXPECT_FALSE(cancel.isEnabled()) << "asked once";
  // A second close must neither hide the window nor ask the work to stop again.
  window_.close();
  EXPECT_EQ(cancelled, 1);

  // From here on the window may read the workbook again: the title and tabs return, with what the
  // other thread wrote.
  window_.EndWork();
  EXPECT_EQ(window_.windowTitle(), kTitle);
  ASSERT_EQ(Tabs().count(), 3);
  // The writer filled row 5 alone. Rows 3 and 4 are empty but still count, since the table reaches
  // down to the last used row.
  EXPECT_EQ(Table(0).model()->rowCount(), 5);
  EXPECT_TRUE(Command("actSaveAs").isEnabled());
}

TEST_F(ReportWindowTest, CancelAsksTheWorkToStopOnce) {
  int cancelled = 0;
  window_.ShowWorkUnderWay(
      [] {
        return sheet::WorkProgress{"Comparing the outlines…", 10};
      },
      [&cancelled] { ++cancelled; });
  Show();
  auto& cancel = Control<QAbstractButton>(window_, "cmdCancel");
  ASSERT_TRUE(cancel.isVisible());
  QTest::mouseClick(&cancel, Qt::LeftButton);
  // The first click has disabled the button, so this one must not reach the callback.
  QTest::mouseClick(&cancel, Qt::LeftButton);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(window_.statusBar()->currentMessage(), "Stopping; nothing is saved.");
  window_.EndWork();
  // The same window is used for a second piece of work, to show that the disabled button is a
  // state of the first one and not a lasting one.
  window_.ShowWorkUnderWay(
      [] {
        return sheet::WorkProgress{"Comparing the outlines…", 10};
      },
      [&cancelled] { ++cancelled; });
  EXPECT_TRUE(cancel.isEnabled()) << "the next work can be cancelled again";
  window_.EndWork();
}

TEST_F(ReportWindowTest, OpeningWhereNoProgramOpensWorkbooksSaysSo) {
  UrlCatcher desktop;
  // The script prints an empty line, which stands for no program.
  const DesktopTypes types("");
  Show();
  // Saved from code, so the window's own Save As has not run when the menu opens.
  workbook_.SaveAs(folder_ / "saved.xlsx", 1, false);
  // The menu follows a save as it opens.
  emit Control<QMenu>(window_, "mnuFile").aboutToShow();
  ASSERT_TRUE(Command("actOpenSaved").isEnabled());
  script_.When(kProduct, [](QWidget& box) {
    EXPECT_EQ(box.objectName(), "msgOpenFailed");
    EXPECT_TRUE(dynamic_cast<QMessageBox&>(box).text().contains("No program on this desktop"))
        << dynamic_cast<QMessageBox&>(box).text().toStdString();
    PressEnter(box);
  });
  Command("actOpenSaved").trigger();
  EXPECT_TRUE(script_.Done());
  // Without a program the window must explain itself and not hand the URL to the desktop at all.
  EXPECT_EQ(desktop.urls.size(), 0u);
}

// A large report takes seconds to write: the window shows that it is being
// saved and keeps running its events meanwhile.
TEST_F(ReportWindowTest, WritesASaveOnAnotherThreadWhileTheWindowRunsItsEvents) {
  Show();
  // Shared by two threads: the timer sets it on the window's thread, and the save waits for it on
  // its own.
  std::atomic<bool> seen = false;
  QString shown;
  bool cancel_offered = true;
  QTimer watch;
  watch.setInterval(10);
  // The timer fires only if the window's event loop runs, so a tick during the save proves that
  // the window is not blocked.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (seen) return;
    shown = Control<QLabel>(window_, "lblProgress").text();
    cancel_offered = Control<QWidget>(window_, "cmdCancel").isVisible();
    // Set last, because it releases the save; the label and the button have been read by then.
    seen = true;
  });
  watch.start();
  std::thread::id writer;
  // Returns after the save has ended, so the variables it wrote can be read below without a lock.
  window_.WhileSaving([&] {
    writer = std::this_thread::get_id();
    EXPECT_TRUE(WaitElsewhereFor(seen)) << "the window ran no events during the save";
  });
  EXPECT_NE(writer, std::this_thread::get_id());
  EXPECT_EQ(shown.toStdString(), "Saving the report…");
  EXPECT_FALSE(cancel_offered) << "a save is not stopped half-way";
  EXPECT_EQ(Tabs().count(), 3) << "the report is back";
  // An error thrown on the other thread must reach the caller here, and the tabs must come back
  // after a failure just as after a success.
  EXPECT_THROW(window_.WhileSaving([] { throw sheet::SheetError("the disk is full"); }),
               sheet::SheetError);
  EXPECT_EQ(Tabs().count(), 3);
}

TEST_F(ReportWindowTest, AnAnnouncementStaysInTheStatusBesideItsMessages) {
  Show();
  auto& announcement = Control<QLabel>(window_, "lblAnnouncement");
  EXPECT_FALSE(announcement.isVisible());
  window_.Announce("Cut short: sheet \"D\" reached the row limit");
  EXPECT_TRUE(announcement.isVisible());
  EXPECT_EQ(announcement.text(), "Cut short: sheet \"D\" reached the row limit");
  workbook_.SaveAs(folder_ / "saved.xlsx", 1, false);
  // Qt hides the ordinary widgets of a status bar while a message shows and leaves the permanent
  // ones, so the announcement has to behave like a permanent one.
  window_.statusBar()->showMessage("Saved");
  EXPECT_TRUE(announcement.isVisible()) << "a message does not take its place";
}

TEST_F(ReportWindowTest, WaitingEndsWhenTheWindowCloses) {
  window_.WaitUntilClosed();  // not shown: returns at once
  Show();
  // Saved first, since closing an unsaved report would bring up a question that nothing here
  // answers.
  workbook_.SaveAs(folder_ / "saved.xlsx", 1, false);
  // Scheduled before the wait, which blocks this function while events run. With the window as
  // context, the timer does nothing if the window is gone.
  QTimer::singleShot(50, &window_, [this] { window_.close(); });
  window_.WaitUntilClosed();
  EXPECT_FALSE(window_.isVisible());
}

}  // namespace

#include "report_window_test.moc"
