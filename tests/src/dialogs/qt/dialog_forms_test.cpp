// The dialogs with their Qt forms, driven from the keyboard and the mouse as
// a user would: Enter and Esc, the close box, the accelerators, the file
// dialog, the message boxes and the status line.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <filesystem>

#include "src/common/messages.h"
#include "src/common/pointer_stack.h"
#include "src/dialogs/interactive_dialogs.h"
#include "src/dialogs/qt/form_factory.h"
#include "src/dialogs/qt/screen.h"
#include "tests/src/dialogs/dialogs_sandbox.h"
#include "tests/support/opened_files.h"
#include "tests/support/qt_test_support.h"

namespace {

using Names = std::vector<std::string>;

// The script recognises a dialog by its window caption, so these must match the titles of the
// forms and of the message boxes letter for letter.
const QString kLoginCaption = "OLAP User Login";
const QString kPasswordCaption = "Login/Change Password";
const QString kProductName = "Outline Delta";

// Clears the box before typing, so the result is exactly the given text even where the dialog came
// up with an earlier entry. The keys go to the box itself and not to whatever has the focus.
void Type(QWidget& dialog, const char* box, const QString& text) {
  auto& edit = Control<QLineEdit>(dialog, box);
  edit.setFocus();
  edit.clear();
  QTest::keyClicks(&edit, text);
}

// Closes the native window and not the widget, so that the request reaches the dialog as one from
// the window system would. The dialog must already be on screen, since before that a widget may
// have no window handle.
void CloseFromTitleBar(QWidget& dialog) {
  dialog.windowHandle()->close();
}

// Builds the real forms on a sandboxed configuration. The order of the members matters:
// interactive_ is built from views_ and screen_, so they are declared before it and outlive it. A
// test queues its steps in script_ first and then makes the call that opens the dialog.
class DialogFormsTest : public testing::Test {
 protected:
  // Runs after interactive_ has been built, so these tests depend on the dialogs reading the
  // settings when they open and not when they are constructed.
  void SetUp() override {
    sandbox_.AddServer("srv");
    sandbox_.SetLoginSection({"Server = srv", "Server1 = srv", std::string("User = ") + kUser});
  }

  dialogs::DialogSet& Dialogs() { return interactive_.Dialogs(); }

  // Logs in when the login dialog comes up, the user name already there.
  void LogInWhenAsked() {
    // The step is queued at the moment of the call. A running step may therefore call this too,
    // just before the action that raises the login.
    script_.When(kLoginCaption, [](QWidget& dialog) {
      EXPECT_EQ(Control<QLineEdit>(dialog, "txtUserName").text().toStdString(), kUser);
      EXPECT_EQ(FocusName(), "txtPassword") << "the user name is known";
      QTest::keyClicks(QApplication::focusWidget(), kPassword);
      PressEnter(dialog);
    });
  }

  DialogsSandbox sandbox_;
  dialogs::QtScreen screen_;
  dialogs::FormFactory views_;
  dialogs::InteractiveDialogs interactive_{views_, screen_};
  ModalScript script_;
};

TEST_F(DialogFormsTest, LoginEnterConfirmsAndEscCancels) {
  LogInWhenAsked();
  // No server is named by the caller; the configured srv is filled in, along with a context other
  // than 0.
  std::string server;
  OlapHandle context = 0;
  ASSERT_TRUE(Dialogs().login.ConnectToServer(server, context));
  EXPECT_EQ(server, "srv");
  EXPECT_NE(context, 0u);

  // A second login dialog, asked for the server that the first one has just logged in to. It must
  // still show its form on both calls, or the queued steps would be left over and Done would fail.
  dialogs::dlgLogin other(views_, Dialogs().confirm_pwd);
  for (const auto& leave : {PressEsc, CloseFromTitleBar}) {
    script_.When(kLoginCaption, [&](QWidget& dialog) {
      EXPECT_EQ(Control<QLineEdit>(dialog, "txtPassword").text(), "") << "emptied each time";
      leave(dialog);
    });
    std::string again = "srv";
    OlapHandle none = 0;
    EXPECT_FALSE(other.ConnectToServer(again, none));
    EXPECT_EQ(none, 0u);
  }
  EXPECT_TRUE(script_.Done());
}

TEST_F(DialogFormsTest, AWrongPasswordIsAnsweredInAMessageBoxWithRetryAndCancel) {
  script_.When(kLoginCaption, [](QWidget& dialog) {
    QTest::keyClicks(QApplication::focusWidget(), "wrong");
    PressEnter(dialog);
  });
  // Enter must land on Retry, which brings the login up again for the step queued below. Were
  // Cancel the default, that step would not be played and ConnectToServer would fail.
  script_.When(kProductName, [](QWidget& box) {
    auto& message = dynamic_cast<QMessageBox&>(box);
    EXPECT_EQ(message.text(), "Invalid Username or Password entered.");
    EXPECT_EQ(message.icon(), QMessageBox::Warning);
    EXPECT_EQ(message.standardButtons(), QMessageBox::Retry | QMessageBox::Cancel);
    PressEnter(box);
  });
  LogInWhenAsked();
  std::string server = "srv";
  OlapHandle context = 0;
  EXPECT_TRUE(Dialogs().login.ConnectToServer(server, context)) << "Enter is Retry";
}

TEST_F(DialogFormsTest, PasswordChangeEnterConfirmsEscAndTheCloseBoxCancel) {
  script_.When(kPasswordCaption, [](QWidget& dialog) {
    EXPECT_EQ(FocusName(), "txtPassword1");
    QTest::keyClicks(QApplication::focusWidget(), "n3w one");
    // Tab has to lead from the first box to the second, as the two entries must be equal for Enter
    // to be accepted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "n3w one");
    PressEnter(dialog);
  });
  std::string new_password;
  ASSERT_TRUE(Dialogs().confirm_pwd.GetNewPassword(new_password));
  EXPECT_EQ(new_password, "n3w one");
  for (const auto& leave : {PressEsc, CloseFromTitleBar}) {
    script_.When(kPasswordCaption, [&](QWidget& dialog) {
      EXPECT_EQ(FocusName(), "txtPassword1") << "again, though left in Confirm";
      // Two equal entries that differ from "n3w one" would be accepted on Enter, so the call can
      // fail only because of the way the dialog is left. The caller's string must then still be
      // "n3w one".
      Type(dialog, "txtPassword1", "other");
      Type(dialog, "txtPassword2", "other");
      leave(dialog);
    });
    EXPECT_FALSE(Dialogs().confirm_pwd.GetNewPassword(new_password));
    EXPECT_EQ(new_password, "n3w one");
  }
}

TEST_F(DialogFormsTest, TheDatabaseDialogInClientFileAndServerModes) {
  script_.When("Select Database", [this](QWidget& dialog) {
    EXPECT_EQ(Control<QComboBox>(dialog, "cboServers").currentText(), "Client");
    // The two entries are Client and the one configured server, srv.
    EXPECT_EQ(Control<QComboBox>(dialog, "cboServers").count(), 2);
    EXPECT_EQ(Control<QLabel>(dialog, "lblApp").text(), "&Select Outline:");
    for (const char* shown : {"txtFileName", "cbFileOpen"}) {
      EXPECT_TRUE(Control(dialog, shown).isVisible()) << shown;
    }
    for (const char* hidden : {"cboApps", "cboDbs", "lblDatabase"}) {
      EXPECT_FALSE(Control(dialog, hidden).isVisible()) << hidden;
    }
    EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isDefault());
    EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
    // TabOrder is listed from the control that has the focus, so the focus is put on the first one
    // before asking.
    Control(dialog, "cboServers").setFocus();
    // The hidden lists must not appear in the tab order. The extra parentheses keep the
    // preprocessor from splitting the braced list into macro arguments at its commas.
    EXPECT_EQ(TabOrder(), (Names{"cboServers", "cmdOK", "cmdCancel", "txtFileName", "cbFileOpen"}));

    // Queued before the pick, because picking srv opens the login and PickNext does not get
    // through until that is answered.
    LogInWhenAsked();
    PickNext(dialog, "cboServers");
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "active again after the login";
    // The same label serves both modes: "&Select Outline:" for a file, "&Application:" for a
    // server.
    EXPECT_EQ(Control<QLabel>(dialog, "lblApp").text(), "&Application:");
    EXPECT_FALSE(Control(dialog, "txtFileName").isVisible());
    EXPECT_TRUE(Control(dialog, "cboDbs").isVisible());
    Control(dialog, "cboServers").setFocus();
    EXPECT_EQ(TabOrder(), (Names{"cboServers", "cboApps", "cboDbs", "cmdOK", "cmdCancel"}));
    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(FocusName(), "cboApps");
    QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(FocusName(), "cboDbs");
    // One press is enough in this mode: the path box, which shares the accelerator for a client
    // outline, is hidden.
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(FocusName(), "cboServers");
    PickNext(dialog, "cboApps");
    EXPECT_EQ(Control<QComboBox>(dialog, "cboApps").currentText(), "Sales");
    auto& databases = Control<QComboBox>(dialog, "cboDbs");
    // Choosing Sales fills the list with its two databases but leaves the selection blank, so the
    // user has to pick one; the first pick from there lands on Next.
    EXPECT_EQ(databases.count(), 2);
    EXPECT_EQ(databases.currentText(), "") << "no database selected by itself";
    PickNext(dialog, "cboDbs");
    EXPECT_EQ(databases.currentText(), "Next");
    PressEnter(dialog);
  });
  OlapHandle context = 0;
  std::string server, application, database, title;
  ASSERT_TRUE(Dialogs().database.SelectDatabase(context, server, application, database, title));
  // Joined into one string so that a single check covers all three results.
  EXPECT_EQ(server + ":" + application + "." + database, "srv:Sales.Next");
  EXPECT_TRUE(script_.Done());
}

TEST_F(DialogFormsTest, ThePathBoxTakesTheFileChosenBehindTheBrowseButton) {
  test_support::TemporaryFolder olap;
  const std::string client = olap / "Client";
  std::filesystem::create_directory(client);
  const std::string outline = olap.Write("Client/Budget.otl", "outline");
  // Has to stay in force until SelectDatabase returns, because the file dialog is expected to
  // start in Client below this folder.
  ScopedEnvironmentVariable olap_path("OLAPPATH", olap.Path().string());
  // One call of SelectDatabase takes all five steps. The database dialog stays open behind the
  // file dialog and gets its next step when it comes to the front again. The text typed here shows
  // later that cancelling the file dialog leaves the path box alone.
  script_.When("Select Database", [](QWidget& dialog) {
    Type(dialog, "txtFileName", "typed.otl");
    QTest::mouseClick(&Control(dialog, "cbFileOpen"), Qt::LeftButton);
  });
  script_.When("Open Outline", [&](QWidget& box) {
    auto& files = dynamic_cast<QFileDialog&>(box);
    EXPECT_EQ(files.nameFilters(), (QStringList{"Outline Files (*.otl)", "All Files (*)"}));
    EXPECT_EQ(files.selectedNameFilter(), "Outline Files (*.otl)");
    EXPECT_EQ(files.directory().absolutePath().toStdString(), client);
    // The steps reach into the file dialog for child widgets such as fileNameEdit, which exist
    // only in Qt's own dialog and not in the platform's.
    EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
    files.reject();
  });
  script_.When("Select Database", [&](QWidget& dialog) {
    EXPECT_EQ(Control<QLineEdit>(dialog, "txtFileName").text(), "typed.otl") << "cancelled";
    QTest::mouseClick(&Control(dialog, "cbFileOpen"), Qt::LeftButton);
  });
  script_.When("Open Outline", [&](QWidget& box) {
    // Set, not typed: typing would bring up the file name completion.
    auto& name = Control<QLineEdit>(box, "fileNameEdit");
    name.setFocus();
    name.setText("Budget.otl");
    PressEnter(box);
  });
  script_.When("Select Database", [](QWidget& dialog) {
    // Enter on the focused browse button would browse again.
    Control(dialog, "txtFileName").setFocus();
    PressEnter(dialog);
  });
  OlapHandle context = 0;
  std::string server, application, database, title;
  ASSERT_TRUE(Dialogs().database.SelectDatabase(context, server, application, database, title));
  // In file mode the database result carries the full path, although just "Budget.otl" was entered
  // in the file dialog.
  EXPECT_EQ(database, outline);
}

TEST_F(DialogFormsTest, TheOutlineBrowserListsATypedFolderWithoutReadingItsFiles) {
  test_support::TemporaryFolder folder;
  // Without an ending that names its type, so that only its content could.
  folder.Write("inside/budget", "%PDF-1.4\n");
  const std::string inside = folder / "inside";
  // Created after the file has been written, so that the test's own writing is not counted among
  // the opened files.
  test_support::OpenedFiles opened(inside);
  script_.When("Select Database", [](QWidget& dialog) {
    QTest::mouseClick(&Control(dialog, "cbFileOpen"), Qt::LeftButton);
  });
  script_.When("Open Outline", [&](QWidget& box) {
    auto& files = dynamic_cast<QFileDialog&>(box);
    // The file has no .otl ending, so the default filter would keep it out of the list and there
    // would be nothing to find the type of.
    files.selectNameFilter("All Files (*)");
    auto& name = Control<QLineEdit>(box, "fileNameEdit");
    name.setFocus();
    // With a folder's path, Enter moves into that folder and leaves the dialog open, so the same
    // step can go on working in it.
    QTest::keyClicks(&name, QString::fromStdString(inside + "/"));
    PressEnter(box);
    // The list in detail, with its Type column, and the name completed.
    QTest::mouseClick(&Control<QWidget>(box, "detailModeButton"), Qt::LeftButton);
    QTest::keyClicks(&name, "bud");
    // Gives the list and the completion time to look at the file. Without the pause the dialog
    // could be gone before an unwanted read had happened, and the test would pass for the wrong
    // reason.
    QTest::qWait(500);
    EXPECT_EQ(files.directory().absolutePath().toStdString(), inside);
    files.reject();
  });
  script_.When("Select Database", [](QWidget& dialog) { PressEsc(dialog); });
  OlapHandle context = 0;
  std::string server, application, database, title;
  EXPECT_FALSE(Dialogs().database.SelectDatabase(context, server, application, database, title));
  EXPECT_TRUE(script_.Done());
  // An empty list means that the type column was filled without opening the file.
  EXPECT_EQ(opened.Names(), Names{});
}

TEST_F(DialogFormsTest, TheCompareDialogsAcceleratorsOpenEachSidesDialog) {
  script_.When("Compare Outlines", [](QWidget& dialog) {
    EXPECT_FALSE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
  });
  // The two sides are left in different ways, Esc here and the close box below. Both must lead
  // back to the compare dialog, where the last Esc makes the whole selection fail.
  script_.When("Select Original Database/Outline", PressEsc);
  script_.When("Compare Outlines",
               [](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier); });
  script_.When("Select Modified Database/Outline", CloseFromTitleBar);
  script_.When("Compare Outlines", PressEsc);
  EXPECT_FALSE(Dialogs().compare.SelectOutlines("Compare Outlines"));
  EXPECT_TRUE(script_.Done());
}

// Each side chosen from the keyboard; once both are, Enter compares.
TEST_F(DialogFormsTest, OnceBothSidesAreChosenEnterCompares) {
  const std::string original = sandbox_.Dir().Write("Basic.otl", "outline");
  const std::string modified = sandbox_.Dir().Write("Revised.otl", "outline");
  const auto choose = [](const std::string& path) {
    return [path](QWidget& dialog) {
      Type(dialog, "txtFileName", QString::fromStdString(path));
      PressEnter(dialog);
    };
  };
  script_.When("Compare Outlines",
               [](QWidget& dialog) { Key(dialog, Qt::Key_O, Qt::AltModifier); });
  script_.When("Select Original Database/Outline", choose(original));
  script_.When("Compare Outlines", [](QWidget& dialog) {
    // While a side is missing, the focus stays on the button that was used. Once both are chosen
    // it moves to cmdOK, which is what lets a plain Enter compare.
    EXPECT_EQ(FocusName(), "cmdOriginal");
    Key(dialog, Qt::Key_M, Qt::AltModifier);
  });
  script_.When("Select Modified Database/Outline", [&](QWidget& dialog) {
    EXPECT_EQ(FocusName(), "cboServers") << "the first field, not the box left";
    EXPECT_EQ(Control<QLineEdit>(dialog, "txtFileName").text().toStdString(), original)
        << "a side not chosen yet starts from the dialog as left";
    choose(modified)(dialog);
  });
  script_.When("Compare Outlines", [](QWidget& dialog) {
    EXPECT_EQ(FocusName(), "cmdOK");
    EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isDefault());
    // Opens a side that is already chosen and then leaves it with Esc. The earlier choice must
    // survive that, or the final Enter could not compare.
    Key(dialog, Qt::Key_O, Qt::AltModifier);
  });
  script_.When("Select Original Database/Outline", [&](QWidget& dialog) {
    EXPECT_EQ(Control<QLineEdit>(dialog, "txtFileName").text().toStdString(), original)
        << "the side's own choice";
    PressEsc(dialog);
  });
  script_.When("Compare Outlines", [](QWidget& dialog) {
    EXPECT_EQ(FocusName(), "cmdOK") << "after a side's dialog too";
    PressEnter(dialog);
  });
  EXPECT_TRUE(Dialogs().compare.SelectOutlines("Compare Outlines"));
  EXPECT_TRUE(script_.Done());
}

TEST_F(DialogFormsTest, AltKIsOk) {
  const std::pair<Qt::Key, const char*> sides[] = {{Qt::Key_O, "Original"},
                                                   {Qt::Key_M, "Modified"}};
  // Queues two steps for each side: the accelerator in the compare dialog, then the path in the
  // dialog it opens. Both sides need an outline because OK is disabled without them.
  for (const auto& [accelerator, side] : sides) {
    script_.When("Compare Outlines",
                 [accelerator](QWidget& dialog) { Key(dialog, accelerator, Qt::AltModifier); });
    const std::string path = sandbox_.Dir().Write(std::string(side) + ".otl", "outline");
    script_.When(QString("Select %1 Database/Outline").arg(side), [path](QWidget& dialog) {
      Type(dialog, "txtFileName", QString::fromStdString(path));
      PressEnter(dialog);
    });
  }
  script_.When("Compare Outlines", [](QWidget& dialog) {
    // With both sides chosen the focus would already be on cmdOK. Moving it away shows that Alt+K
    // works from another control as well.
    Control(dialog, "cmdOriginal").setFocus();
    Key(dialog, Qt::Key_K, Qt::AltModifier);
  });
  EXPECT_TRUE(Dialogs().compare.SelectOutlines("Compare Outlines"));
  EXPECT_TRUE(script_.Done());
}

TEST_F(DialogFormsTest, TheCompareDialogsCloseBoxCancels) {
  script_.When("Compare Outlines", CloseFromTitleBar);
  EXPECT_FALSE(Dialogs().compare.SelectOutlines("Compare Outlines"));
}

TEST_F(DialogFormsTest, TheStatusLineClearsItselfAfterTheLastMessage) {
  script_.When("Compare Outlines", [](QWidget& dialog) {
    common::ShowStatus("Connected to: srv", true, false);
    auto& status = Control<QLabel>(dialog, "Status");
    auto& timer = Control<QTimer>(dialog, "tmrMain");
    // The label shows the message with a space in front, although the caller passes it without
    // one.
    EXPECT_EQ(status.text(), " Connected to: srv");
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 5000);
    // The same restart with a shorter interval: a second message restarts
    // the wait, so the first one's time does not clear the second.
    common::CurrentScreen().RestartStatusClearTimer(400);
    // The first wait would end 400 ms after it began. The two pauses add up to 500 ms, so without
    // a restart the second message would be gone by the check, though it is then just 250 ms old.
    QTest::qWait(250);
    QElapsedTimer since_second;
    since_second.start();
    common::CurrentScreen().SetStatusText(" second");
    common::CurrentScreen().RestartStatusClearTimer(400);
    QTest::qWait(250);
    // On a slow machine the pause may overrun the 400 ms. An empty line would then be correct, so
    // the check is skipped.
    if (since_second.elapsed() < 400) {
      EXPECT_EQ(status.text(), " second");
    }
    // Returns as soon as the line is empty; the 5000 ms are just an upper limit for slow machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.text().isEmpty(); }, 5000));
    EXPECT_FALSE(timer.isActive());
    PressEsc(dialog);
  });
  Dialogs().compare.SelectOutlines("Compare Outlines");
}

TEST_F(DialogFormsTest, MessageBoxesOfEachStyle) {
  // Yes has a press of its own, with the mouse, because Enter and Esc both answer No in a yes/no
  // box. The rows therefore also pin down the default button of the styles they press Enter on:
  // Retry, OK and No.
  enum class Press { kEnter, kEsc, kYes };
  const struct {
    int32_t style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Press press;
    int answer;
  } cases[] = {
      {common::kStyleRetryCancelWarning, QMessageBox::Warning,
       QMessageBox::Retry | QMessageBox::Cancel, Press::kEnter, common::kAnswerRetry},
      {common::kStyleRetryCancelWarning, QMessageBox::Warning,
       QMessageBox::Retry | QMessageBox::Cancel, Press::kEsc, common::kAnswerCancel},
      {common::kStyleRetryCancelError, QMessageBox::Critical,
       QMessageBox::Retry | QMessageBox::Cancel, Press::kEsc, common::kAnswerCancel},
      {common::kStyleOkError, QMessageBox::Critical, QMessageBox::Ok, Press::kEnter,
       common::kAnswerOk},
      {common::kStyleYesNoWarning, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
       Press::kEnter, common::kAnswerNo},
      {common::kStyleYesNoWarning, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
       Press::kEsc, common::kAnswerNo},
      {common::kStyleYesNoWarning, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
       Press::kYes, common::kAnswerYes},
  };
  for (const auto& c : cases) {
    script_.When("Title", [&](QWidget& box) {
      auto& message = dynamic_cast<QMessageBox&>(box);
      EXPECT_EQ(message.text(), "Prompt");
      EXPECT_EQ(message.icon(), c.icon) << c.style;
      EXPECT_EQ(message.standardButtons(), c.buttons) << c.style;
      switch (c.press) {
        case Press::kEnter:
          PressEnter(box);
          break;
        case Press::kEsc:
          PressEsc(box);
          break;
        case Press::kYes:
          QTest::mouseClick(message.button(QMessageBox::Yes), Qt::LeftButton);
          break;
      }
    });
    // Blocks until the queued step has pressed its button, so the step must be in place before the
    // box is shown.
    EXPECT_EQ(screen_.ShowMessageBox("Prompt", c.style, "Title"), c.answer) << c.style;
  }
}

TEST_F(DialogFormsTest, TheHourglassIsTheBusyCursor) {
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The pointers behave as a stack. From no override, setting the hourglass and then the default
  // makes two levels: the first restore goes back to the hourglass, the second to no override.
  // Setting the default is thus not the same as undoing the hourglass, and every setting needs its
  // own restore.
  common::SetPointer(common::kPointerHourglass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  common::SetPointer(common::kPointerDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  common::SetPointer(common::kPointerRestore);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  common::SetPointer(common::kPointerRestore);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
