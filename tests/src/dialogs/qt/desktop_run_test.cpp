// Whole interactive runs from the example catalog, driven from the keyboard:
// a client outline as the original, a server outline with a login as the
// modified one; the report window, its Save As dialog and its closing; and a
// run whose outline cannot be opened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <atomic>
#include <filesystem>
#include <sstream>

#include "src/dialogs/interactive_dialogs.h"
#include "src/dialogs/qt/form_factory.h"
#include "src/dialogs/qt/report_desktop.h"
#include "src/dialogs/qt/screen.h"
#include "src/driver/interactive_run.h"
#include "src/driver/main_sequence.h"
#include "src/driver/program.h"
#include "tests/src/driver/driver_sandbox.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/report_contents.h"

namespace {

// The folder also serves as server demo, where Sample/Revised/Revised.otl is reached as
// application Sample, database Revised.
const std::string kCatalog = std::string(EXAMPLES_DIR) + "/catalog";
const std::string kBasic = kCatalog + "/Sample/Basic/Basic.otl";
const std::string kRevised = kCatalog + "/Sample/Revised/Revised.otl";

// The user chooses Basic.otl as the original and, on server demo after a
// login, Sample.Revised as the modified outline, then presses OK: all from
// the keyboard.
void ChooseBasicAndRevised(ModalScript& script) {
  // The steps stand in the order in which the dialogs come up. The login follows the step that
  // raises it, because it opens while that step is still running.
  script.When("Compare Outlines", [](QWidget& dialog) { Key(dialog, Qt::Key_O, Qt::AltModifier); });
  script.When("Select Original Database/Outline", [](QWidget& dialog) {
    EXPECT_EQ(Control<QComboBox>(dialog, "cboServers").currentText(), "Client");
    Key(dialog, Qt::Key_S, Qt::AltModifier);
    // Alt+S is shared by the server list and the path box in this mode, so the first press may
    // stop at the list and a second is needed to move on.
    if (FocusName() != "txtFileName") Key(dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(FocusName(), "txtFileName") << "Alt+S reaches the path box too";
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(kBasic));
    Key(dialog, Qt::Key_Return);
  });
  script.When("Compare Outlines", [](QWidget& dialog) {
    EXPECT_EQ(Control<QLabel>(dialog, "lblAppDb1").text(), "Client Outline");
    EXPECT_EQ(Control<QLabel>(dialog, "lblServer1").text().toStdString(), "Path: " + kBasic);
    // One chosen side is not enough to compare: OK stays disabled until the modified outline is
    // chosen too.
    EXPECT_FALSE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
    Key(dialog, Qt::Key_M, Qt::AltModifier);
  });
  script.When("Select Modified Database/Outline", [](QWidget& dialog) {
    PickNext(dialog, "cboServers");
    // The login has taken the activation in the meantime, so the picks below wait until this
    // dialog has it back.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    PickNext(dialog, "cboApps", 2);
    EXPECT_EQ(Control<QComboBox>(dialog, "cboApps").currentText(), "Sample");
    PickNext(dialog, "cboDbs", 2);
    EXPECT_EQ(Control<QComboBox>(dialog, "cboDbs").currentText(), "Revised");
    Key(dialog, Qt::Key_Return);
  });
  // Comes up when the server is picked.
  script.When("OLAP User Login", [](QWidget& login) {
    EXPECT_EQ(Control<QLineEdit>(login, "txtUserName").text(), "demo");
    EXPECT_EQ(FocusName(), "txtPassword");
    QTest::keyClicks(QApplication::focusWidget(), "demo-password");
    Key(login, Qt::Key_Return);
  });
  script.When("Compare Outlines", [](QWidget& dialog) {
    EXPECT_EQ(Control<QLabel>(dialog, "lblAppDb2").text(), "Sample:Revised");
    EXPECT_EQ(Control<QLabel>(dialog, "lblServer2").text(), "On: demo");
    EXPECT_EQ(Control<QLabel>(dialog, "Status").text(), " Connected to: demo");
    ASSERT_TRUE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
    // Bounded to four presses, so that a tab order that does not reach cmdOK fails the check below
    // and does not loop for ever.
    for (int tabs = 0; tabs < 4 && FocusName() != "cmdOK"; ++tabs) Key(dialog, Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdOK");
    Key(dialog, Qt::Key_Return);
  });
}

// The example catalog as server demo, with the user demo.
void UseTheExampleCatalog(DriverSandbox& sandbox) {
  // The [Servers] entry maps the name demo to the catalog folder. The [Login] entries supply the
  // user name that the login step expects to find filled in, which leaves just the password to
  // type.
  sandbox.Dir().Write("config/olap/client.ini", "[Servers]\ndemo = " + kCatalog +
                                                    "\n[Login]\nServer = demo\nUser = demo\n"
                                                    "Server1 = demo\n");
}

// Calls driver::Main directly, without a desktop, so no report window or Save As dialog takes part
// and the finished workbook is examined in memory.
TEST(DesktopRunTest, ComparesAClientOutlineWithAServerOutline) {
  DriverSandbox sandbox;
  UseTheExampleCatalog(sandbox);
  dialogs::QtScreen screen;
  dialogs::FormFactory views;
  dialogs::InteractiveDialogs interactive(views, screen);
  ModalScript script;
  // The whole script has to be in place before Main is called, since Main does not return until
  // the dialogs have been answered.
  ChooseBasicAndRevised(script);

  driver::RunState run;
  driver::TemporaryOutlines temporary_files;
  driver::RunServices services{interactive.Session(), temporary_files, &interactive.Acquisition()};
  driver::Main(run, {}, services);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(run.failure_message, "");
  EXPECT_TRUE(run.Interactive);
  EXPECT_TRUE(run.report_finished);
  // The client outline is used where it lies, so its specification and its file are the same path.
  // The server outline is worked on through a copy, the second temporary file, which must match
  // Revised.otl byte for byte.
  EXPECT_EQ(run.OriginalSpec, kBasic);
  EXPECT_EQ(run.OriginalFile, kBasic);
  EXPECT_EQ(run.ModifiedSpec, "demo:Sample.Revised");
  EXPECT_EQ(test_support::FileContent(sandbox.TemporaryOutline(2)),
            test_support::FileContent(kRevised));

  // The report stays open in the spreadsheet application; it holds what a
  // batch run of the same two outlines saves.
  ASSERT_TRUE(run.SpreadsheetApp);
  ASSERT_EQ(run.SpreadsheetApp->AllWorkbooks().size(), 1u);
  const std::string saved = sandbox.Dir() / "batch.xlsx";
  std::ostringstream out, err;
  // Options and values are joined here, "-1" running straight into the path, while the report
  // window test passes them as separate arguments. The batch run reads the same temporary copy as
  // the interactive run did, so both reports come from identical input.
  ASSERT_EQ(driver::RunProgram({"-1" + kBasic, "-2" + sandbox.TemporaryOutline(2), "-o" + saved},
                               out, err),
            0)
      << err.str();
  EXPECT_EQ(test_support::WorkbookContents(*run.SpreadsheetApp->AllWorkbooks()[0]),
            test_support::ReadSavedWorkbook(saved));
}

// The dialogs and the desktop as the program puts them together.
class DesktopMode : public driver::InteractiveMode {
 public:
  // Keeps references and owns nothing, so the dialogs and the desktop must outlive this object.
  // The tests see to that by declaring them before it.
  DesktopMode(dialogs::InteractiveDialogs& dialogs, driver::ReportDesktop& desktop)
      : dialogs_(dialogs), desktop_(desktop) {}
  driver::SessionHolder& Session() override { return dialogs_.Session(); }
  driver::InteractiveAcquisition& Acquisition() override { return dialogs_.Acquisition(); }
  driver::ReportDesktop* Desktop() override { return &desktop_; }

 private:
  dialogs::InteractiveDialogs& dialogs_;
  driver::ReportDesktop& desktop_;
};

// Looks through the application's top-level widgets, because the test is handed no pointer to the
// window. The result is null when there is no such window or it is hidden, so callers must check
// it. Qt counts a minimised window as visible, which is why its state has to be asked for
// separately.
sheet::ReportWindow* ReportWindowOnScreen() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "ReportWindow" && window->isVisible()) {
      return dynamic_cast<sheet::ReportWindow*>(window);
    }
  }
  return nullptr;
}

// The desktop whose comparison starts only once the test has seen what the
// screen shows meanwhile.
class WatchedDesktop : public dialogs::QtReportDesktop {
 public:
  // Holds back the real comparison until a timer has looked at the report window; otherwise a
  // quick comparison could be over before the first tick. The base class gets a wrapper that waits
  // for seen and then compares. This relies on the base class letting the event loop run
  // meanwhile, or the timer would not fire. The flag is atomic because the waiting code need not
  // be on the timer's thread.
  void RunShowingProgress(common::RunProgress& progress,
                          const std::function<void()>& comparison) override {
    std::atomic<bool> seen = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const sheet::ReportWindow* window = ReportWindowOnScreen();
      // One look is enough: later ticks leave the recorded values as they are.
      if (window == nullptr || seen) return;
      minimized = window->isMinimized();
      busy = QApplication::overrideCursor() != nullptr &&
             QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      shown = Control<QLabel>(*const_cast<sheet::ReportWindow*>(window), "lblProgress").text();
      // Set last, so that the wait does not end while the fields above are still being filled.
      seen = true;
    });
    watch.start();
    dialogs::QtReportDesktop::RunShowingProgress(progress, [&] {
      // The comparison runs whatever the wait returns, so a window that was not seen shows up as a
      // failed expectation on watched and the run still goes on.
      watched = WaitElsewhereFor(seen);
      comparison();
    });
  }

  // minimized starts with the value the test hopes for, so its check means something only together
  // with watched.
  bool watched = false;
  bool minimized = false;
  bool busy = false;
  QString shown;
};

// Runs the program in batch mode, expecting exit code 1, and returns all it wrote to the error
// stream. The final line break is kept: a caller that wants the bare message has to remove it.
std::string BatchErrorLine(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  EXPECT_EQ(driver::RunProgram(arguments, out, err), 1);
  return err.str();
}

TEST(DesktopRunTest, TheReportWindowShowsTheReportAndSavesItAsTheBatchRunWould) {
  DriverSandbox sandbox;
  UseTheExampleCatalog(sandbox);
  const std::string client = sandbox.Dir() / "olap/Client";
  // The folder has to exist before the run, as the Save As dialog is expected to open in Client
  // below OLAPPATH.
  std::filesystem::create_directories(client);
  sandbox.Set("OLAPPATH", sandbox.Dir() / "olap");
  dialogs::QtScreen screen;
  dialogs::FormFactory views;
  dialogs::InteractiveDialogs interactive(views, screen);
  WatchedDesktop desktop;
  DesktopMode mode(interactive, desktop);
  ModalScript script;
  ChooseBasicAndRevised(script);
  const std::string title = "Outline Comparison of demo:Sample.Revised to " + kBasic;
  script.When("Save As", [&](QWidget& dialog) {
    const sheet::ReportWindow* window = ReportWindowOnScreen();
    ASSERT_NE(window, nullptr);
    // The mask drops the other state flags, such as the one for the active window, which would
    // make a plain comparison with WindowNoState fail.
    EXPECT_EQ(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
              Qt::WindowNoState)
        << "normal for the dialog";
    EXPECT_EQ(window->windowTitle().toStdString(), title);
    const auto& tabs = Control<QTabWidget>(*const_cast<sheet::ReportWindow*>(window), "tabSheets");
    EXPECT_EQ(tabs.count(), 5);
    EXPECT_EQ(tabs.tabText(0), "Year");
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(Control<QLineEdit>(dialog, "fileNameEdit").text(),
              "demo:Sample.Revised_changes.xlsx");
    EXPECT_EQ(dynamic_cast<QFileDialog&>(dialog).directory().absolutePath().toStdString(), client);
    // Return accepts the suggested folder and name, which is why the saved report is looked for
    // under exactly that path at the end.
    Key(dialog, Qt::Key_Return);
  });
  // Once saved, the window is maximised and waits for the user to close it.
  bool closed_by_user = false;
  QTimer close_when_done;
  close_when_done.setInterval(10);
  // The moment to close the window is a state and not a new dialog, so it is polled for. A tick
  // does nothing until the script is played out, no modal dialog is open and the window is
  // maximised; closing earlier could cut off the save.
  QObject::connect(&close_when_done, &QTimer::timeout, [&] {
    sheet::ReportWindow* window = ReportWindowOnScreen();
    if (window == nullptr || !script.Done() || QApplication::activeModalWidget() != nullptr ||
        !window->isMaximized()) {
      return;
    }
    Reactivate(*window);
    // Activation may take a while to arrive; the next tick tries again.
    if (!window->isActiveWindow()) return;
    EXPECT_TRUE(Control<QAction>(*window, "actOpenSaved").isEnabled());
    // Noted before the key is sent, because the window may be gone once the key has been handled.
    closed_by_user = true;
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  });
  close_when_done.start();

  std::ostringstream err;
  // Blocks until the report window is closed, so both the script and the closing timer must be
  // running by now.
  EXPECT_EQ(driver::RunInteractive(mode, err), 0) << err.str();
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(closed_by_user) << "the run ends when the window closes";
  EXPECT_TRUE(desktop.watched);
  EXPECT_FALSE(desktop.minimized) << "in normal size while the report is made";
  EXPECT_TRUE(desktop.busy) << "the busy pointer shows";
  EXPECT_EQ(desktop.shown, "Comparing the outlines…");

  const std::string saved = client + "/demo:Sample.Revised_changes.xlsx";
  const std::string batch = sandbox.Dir() / "batch.xlsx";
  std::ostringstream out, batch_err;
  // Reads Revised.otl straight from the catalog, so the report must not depend on the modified
  // outline having come through a server.
  ASSERT_EQ(driver::RunProgram({"-1", kBasic, "-2", kRevised, "-o", batch}, out, batch_err), 0)
      << batch_err.str();
  const auto report = test_support::ReadSavedWorkbook(saved);
  // Two empty reports would compare equal and prove nothing.
  EXPECT_FALSE(report.empty());
  EXPECT_EQ(report, test_support::ReadSavedWorkbook(batch));
}

TEST(DesktopRunTest, AnOutlineThatCannotBeOpenedIsToldThenCompareOutlinesComesBack) {
  DriverSandbox sandbox;
  UseTheExampleCatalog(sandbox);
  const std::string broken = sandbox.Dir().Write("plans/Broken.otl", "not an outline");
  // The batch run comes first to supply the wording: the message box and the interactive run's
  // error output are both measured against this line.
  const std::string batch_line =
      BatchErrorLine({"-1", broken, "-2", kRevised, "-o", sandbox.Dir() / "batch.xlsx"});
  // An assertion, because the message box step cuts this prefix off and replaces the first letter
  // after it.
  ASSERT_TRUE(batch_line.starts_with("outline-delta: cannot open the original outline"))
      << batch_line;
  dialogs::QtScreen screen;
  dialogs::FormFactory views;
  dialogs::InteractiveDialogs interactive(views, screen);
  dialogs::QtReportDesktop desktop;
  DesktopMode mode(interactive, desktop);
  ModalScript script;
  const auto choose_file = [](const std::string& path) {
    // The path is copied into the step, which runs long after choose_file has returned.
    return [path](QWidget& dialog) {
      Key(dialog, Qt::Key_S, Qt::AltModifier);
      if (FocusName() != "txtFileName") Key(dialog, Qt::Key_S, Qt::AltModifier);
      QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(path));
      Key(dialog, Qt::Key_Return);
    };
  };
  script.When("Compare Outlines", [](QWidget& dialog) { Key(dialog, Qt::Key_O, Qt::AltModifier); });
  script.When("Select Original Database/Outline", choose_file(broken));
  script.When("Compare Outlines", [](QWidget& dialog) { Key(dialog, Qt::Key_M, Qt::AltModifier); });
  script.When("Select Modified Database/Outline", choose_file(kRevised));
  script.When("Compare Outlines", [](QWidget& dialog) {
    for (int tabs = 0; tabs < 4 && FocusName() != "cmdOK"; ++tabs) Key(dialog, Qt::Key_Tab);
    Key(dialog, Qt::Key_Return);
  });
  script.When("Outline Delta", [&](QWidget& box) {
    // Turns the batch line into the box's text: the 15 characters of "outline-delta: " go, then
    // the final line break, and the small c becomes a capital, giving "Cannot open the original
    // outline" and the rest of the line.
    std::string expected = batch_line.substr(std::string("outline-delta: ").size());
    expected.pop_back();
    expected[0] = 'C';
    EXPECT_EQ(dynamic_cast<QMessageBox&>(box).text().toStdString(), expected);
    EXPECT_EQ(ReportWindowOnScreen(), nullptr) << "the window without a report has gone";
    Key(box, Qt::Key_Return);
  });
  script.When("Compare Outlines", [&](QWidget& dialog) {
    EXPECT_EQ(Control<QLabel>(dialog, "lblServer1").text().toStdString(), "Path: " + broken);
    EXPECT_EQ(Control<QLabel>(dialog, "lblServer2").text().toStdString(), "Path: " + kRevised);
    EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isEnabled()) << "both choices kept";
    // Esc is what ends the run. Without it the user would be asked again, as the failed outline
    // leads back to this dialog.
    Key(dialog, Qt::Key_Escape);
  });
  std::ostringstream err;
  EXPECT_EQ(driver::RunInteractive(mode, err), 0) << "the user cancelled when asked again";
  EXPECT_TRUE(script.Done());
  // The failure is reported once, in the batch wording, and the cancelled second round adds
  // nothing.
  EXPECT_EQ(err.str(), batch_line);
}

}  // namespace
