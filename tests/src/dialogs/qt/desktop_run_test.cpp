// One whole interactive run from the example catalog, driven from the
// keyboard: a client outline as the original, a server outline with a login
// as the modified one.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "src/dialogs/interactive_dialogs.h"
#include "src/dialogs/qt/form_factory.h"
#include "src/dialogs/qt/screen.h"
#include "src/driver/main_sequence.h"
#include "src/driver/program.h"
#include "tests/src/compare/report_contents.h"
#include "tests/src/driver/driver_sandbox.h"
#include "tests/support/qt_test_support.h"

namespace {

const std::string kCatalog = std::string(EXAMPLES_DIR) + "/catalog";
const std::string kBasic = kCatalog + "/Sample/Basic/Basic.otl";
const std::string kRevised = kCatalog + "/Sample/Revised/Revised.otl";

TEST(InteractiveRunTest, ComparesAClientOutlineWithAServerOutline) {
  DriverSandbox sandbox;
  sandbox.Dir().Write("config/olap/client.ini", "[Servers]\ndemo = " + kCatalog +
                                                    "\n[Login]\nServer = demo\nUser = demo\n"
                                                    "Server1 = demo\n");
  dialogs::QtScreen screen;
  dialogs::FormFactory views;
  dialogs::InteractiveDialogs interactive(views, screen);
  ModalScript script;

  script.When("Compare Outlines", [](QWidget& dialog) { Key(dialog, Qt::Key_O, Qt::AltModifier); });
  script.When("Select Original Database/Outline", [](QWidget& dialog) {
    EXPECT_EQ(Control<QComboBox>(dialog, "cboServers").currentText(), "Client");
    Key(dialog, Qt::Key_S, Qt::AltModifier);
    if (FocusName() != "txtFileName") Key(dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(FocusName(), "txtFileName") << "Alt+S reaches the path box too";
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(kBasic));
    Key(dialog, Qt::Key_Return);
  });
  script.When("Compare Outlines", [](QWidget& dialog) {
    EXPECT_EQ(Control<QLabel>(dialog, "lblAppDb1").text(), "Client Outline");
    EXPECT_EQ(Control<QLabel>(dialog, "lblServer1").text().toStdString(), "Path: " + kBasic);
    EXPECT_FALSE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
    Key(dialog, Qt::Key_M, Qt::AltModifier);
  });
  script.When("Select Modified Database/Outline", [](QWidget& dialog) {
    PickNext(dialog, "cboServers");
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
    for (int tabs = 0; tabs < 4 && FocusName() != "cmdOK"; ++tabs) Key(dialog, Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdOK");
    Key(dialog, Qt::Key_Return);
  });

  run::RunState run;
  driver::TemporaryOutlines temporary_files;
  driver::RunServices services{interactive.Session(), temporary_files, &interactive.Acquisition()};
  driver::Main(run, {}, services);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(run.failure_message, "");
  EXPECT_TRUE(run.Interactive);
  EXPECT_TRUE(run.report_finished);
  EXPECT_EQ(run.OriginalSpec, kBasic);
  EXPECT_EQ(run.OriginalFile, kBasic);
  EXPECT_EQ(run.ModifiedSpec, "demo:Sample.Revised");
  EXPECT_EQ(run.ModifiedFile, sandbox.TemporaryOutline(2));
  EXPECT_EQ(test_support::FileContent(run.ModifiedFile), test_support::FileContent(kRevised));

  // The report stays open in the spreadsheet application; it holds what a
  // batch run of the same two outlines saves.
  ASSERT_TRUE(run.SpreadsheetApp);
  ASSERT_EQ(run.SpreadsheetApp->AllWorkbooks().size(), 1u);
  const std::string saved = sandbox.Dir() / "batch.xlsx";
  std::ostringstream out, err;
  ASSERT_EQ(driver::RunProgram({"-1" + kBasic, "-2" + run.ModifiedFile, "-o" + saved}, out, err), 0)
      << err.str();
  EXPECT_EQ(compare::testing::WorkbookContents(*run.SpreadsheetApp->AllWorkbooks()[0]),
            compare::testing::ReadSavedWorkbook(saved));
}

}  // namespace
