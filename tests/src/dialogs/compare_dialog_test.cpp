/*
 * Plays the dialog in which the user chooses an original and a modified outline, and checks what
 * it shows, when it confirms and what it hands back. A test queues steps on the scripted views and
 * then calls SelectOutlines, which shows the dialog and runs them; a step that clicks a side's
 * button must first queue the steps for the database and login dialogs opened by that click.
 * Choices are read back through GetOutlineInfo after the dialog has closed. Messages, pointer
 * changes and beeps end up in the recording screen, whose event list several tests clear just
 * before the action they measure.
 */
#include "src/dialogs/compare_dialog.h"

#include <gtest/gtest.h>

#include "src/common/messages.h"
#include "src/common/numbered_error.h"
#include "src/dialogs/dialog_screen.h"
#include "src/dialogs/dialog_set.h"
#include "tests/src/common/recording_screen.h"
#include "tests/src/dialogs/dialogs_sandbox.h"
#include "tests/src/dialogs/scripted_views.h"

namespace {

using Lines = std::pair<std::string, std::string>;
using View = ScriptedCompareView;

// Members are built in the order of their declaration, so the screen is in use and the views exist
// before the dialogs that need them. SetUp runs after that: the dialogs already exist when the
// login section is written.
class CompareDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    sandbox_.AddServer("OLAP1");
    sandbox_.SetLoginSection({"Server1 = OLAP1", std::string("User = ") + kUser});
  }

  DialogsSandbox sandbox_;
  RecordingScreen screen_;
  ScreenInUse screen_in_use_{screen_};
  ScriptedViews views_;
  dialogs::DialogSet dialogs_{views_};
  dialogs::dlgCompare& compare_ = dialogs_.compare;
};

TEST_F(CompareDialogTest, OkIsOfferedOnceBothSidesAreChosen) {
  views_.Then([this](View& view) {
    EXPECT_EQ(view.caption, "Compare Outlines");
    EXPECT_EQ(view.lines[0], Lines("Choose Original", ""));
    EXPECT_EQ(view.lines[1], Lines("Choose Modified", ""));
    EXPECT_FALSE(view.ok_enabled);
    // The click on the next line opens the database dialog and returns only when that dialog is
    // closed, so its step has to be queued beforehand.
    views_.Then(ChooseFile("/plans/Budget.otl"));
    view.dialog.cmdOriginal_Click();
    EXPECT_EQ(view.lines[0], Lines("Client Outline", "Path: /plans/Budget.otl"));
    EXPECT_FALSE(view.ok_enabled);
    EXPECT_FALSE(view.ok_focused);
    // Choosing a server database takes two dialogs: picking the server inside the database dialog
    // brings up the login. Both steps must be waiting before the click.
    views_.Then(EnterLogin(kUser, kPassword));
    views_.Then(ChooseDatabase("OLAP1", "Sales", "Plan"));
    view.dialog.cmdModified_Click();
    EXPECT_EQ(view.lines[1], Lines("Sales:Plan", "On: OLAP1"));
    EXPECT_TRUE(view.ok_enabled);
    EXPECT_TRUE(view.ok_focused) << "Enter compares";
    view.dialog.cmdOK_Click();
  });
  EXPECT_TRUE(compare_.SelectOutlines("Compare Outlines"));
  EXPECT_EQ(views_.database->captions,
            (std::vector<std::string>{"Select Original Database/Outline",
                                      "Select Modified Database/Outline"}));

  OlapHandle context = 0;
  std::string server, application, database;
  // A file has no server or application. Its path comes back in the database argument, together
  // with the local context rather than the one of the login.
  compare_.GetOutlineInfo(dialogs::kOriginalSide, context, server, application, database);
  EXPECT_EQ(context, dialogs_.login.LocalContext());
  EXPECT_EQ(server + "|" + application + "|" + database, "||/plans/Budget.otl");
  compare_.GetOutlineInfo(dialogs::kModifiedSide, context, server, application, database);
  EXPECT_EQ(context, dialogs_.login.ContextHandle());
  EXPECT_EQ(server + "|" + application + "|" + database, "OLAP1|Sales|Plan");
}

TEST_F(CompareDialogTest, AChoiceWithoutDatabaseLeavesTheLinesButFillsTheSlots) {
  views_.Then([this](View& view) {
    views_.Then(EnterLogin(kUser, kPassword));
    // OK is clicked with a server picked but neither application nor database. The database dialog
    // accepts this, and the server is stored for the side although its lines stay as they were.
    views_.Then([](ScriptedDatabaseView& view) {
      view.PickServer("OLAP1");
      view.dialog.cmdOK_Click();
    });
    view.dialog.cmdOriginal_Click();
    EXPECT_EQ(view.lines[0], Lines("Choose Original", ""));
    views_.Then(PressCancel<ScriptedDatabaseView>());
    view.dialog.cmdModified_Click();
    EXPECT_EQ(view.lines[1], Lines("Choose Modified", "")) << "a cancelled choice changes nothing";
    PressCancel<View>()(view);
  });
  EXPECT_FALSE(compare_.SelectOutlines("Compare Outlines"));
  OlapHandle context = 0;
  // The starting value "unset" shows that GetOutlineInfo overwrites its arguments even when the
  // side has nothing to report: the joined text ends in an empty database, "OLAP1||".
  std::string server, application, database = "unset";
  compare_.GetOutlineInfo(dialogs::kOriginalSide, context, server, application, database);
  EXPECT_EQ(server + "|" + application + "|" + database, "OLAP1||");
  compare_.GetOutlineInfo(dialogs::kModifiedSide, context, server, application, database);
  // The modified side was only cancelled, so it reports a zero context and three empty names.
  EXPECT_EQ(context, 0u);
  EXPECT_EQ(server + "|" + application + "|" + database, "||");
}

TEST_F(CompareDialogTest, OnlyOkConfirms) {
  const struct {
    const char* name;
    View::Step step;
    bool confirmed;
  } cases[] = {
      {"OK", PressOk<View>(), true},
      {"Cancel", PressCancel<View>(), false},
      {"close box", CloseFromTitleBar<View>(), false},
  };
  for (const auto& c : cases) {
    // A new set for each case keeps the outcome of one from reaching the next. No side is chosen
    // in any of them, so only the way the dialog is left decides the result.
    dialogs::DialogSet dialogs(views_);
    views_.Then(c.step);
    EXPECT_EQ(dialogs.compare.SelectOutlines("Compare Outlines"), c.confirmed) << c.name;
  }
}

// Each side's dialog opens on that side's own last choice.
TEST_F(CompareDialogTest, ReopeningASideShowsItsOwnChoice) {
  views_.Then([this](View& view) {
    views_.Then(ChooseFile("/plans/Budget.otl"));
    view.dialog.cmdOriginal_Click();
    views_.Then(EnterLogin(kUser, kPassword));
    views_.Then(ChooseDatabase("OLAP1", "Sales", "Next"));
    view.dialog.cmdModified_Click();
    // The last choice made in the shared database dialog was a server database, yet the original
    // side must open on its file again.
    views_.Then([](ScriptedDatabaseView& database) {
      EXPECT_EQ(database.servers.text, "Client");
      EXPECT_EQ(database.file_name, "/plans/Budget.otl");
      database.dialog.cmdCancel_Click();
    });
    view.dialog.cmdOriginal_Click();
    // No further login step is queued: the modified side comes back with its server, application
    // and database under the login already made.
    views_.Then([](ScriptedDatabaseView& database) {
      EXPECT_EQ(database.servers.text, "OLAP1");
      EXPECT_EQ(database.applications.text, "Sales");
      EXPECT_EQ(database.databases.text, "Next");
      database.dialog.cmdCancel_Click();
    });
    view.dialog.cmdModified_Click();
    PressCancel<View>()(view);
  });
  compare_.SelectOutlines("Compare Outlines");
  EXPECT_TRUE(views_.ScriptsPlayed());
}

// Two files count as the same when their paths lead to the same place, however they are spelled:
// "/./" and "//" make no difference, and the file need not exist. Databases are the same when
// server, application and database agree, and are then named as in "OLAP1:Sales.Plan".
TEST_F(CompareDialogTest, TheSameOutlineOnBothSidesIsQuestionedBeforeComparing) {
  const std::string folder = sandbox_.Dir().Path().string();
  const std::string budget = sandbox_.Dir().Write("Budget.otl", "outline");
  const std::string question =
      "box 308 [Outline Delta] The original and the modified outline "
      "are the same: ";
  const struct {
    const char* name;
    ScriptedDatabaseView::Step original;
    ScriptedDatabaseView::Step modified;
    std::string same;  // empty when no question is asked
  } cases[] = {
      {"one file", ChooseFile(budget), ChooseFile(budget), budget},
      {"one file by two paths", ChooseFile(budget), ChooseFile(folder + "/./Budget.otl"), budget},
      {"one file that is not there", ChooseFile("/plans/a.otl"), ChooseFile("/plans//a.otl"),
       "/plans/a.otl"},
      {"one database", ChooseDatabase("OLAP1", "Sales", "Plan"),
       ChooseDatabase("OLAP1", "Sales", "Plan"), "OLAP1:Sales.Plan"},
      {"two files", ChooseFile(budget), ChooseFile("/plans/a.otl"), ""},
      {"two databases", ChooseDatabase("OLAP1", "Sales", "Plan"),
       ChooseDatabase("OLAP1", "Sales", "Next"), ""},
      {"a file and a database", ChooseFile(budget), ChooseDatabase("OLAP1", "Sales", "Plan"), ""},
  };
  for (const auto& c : cases) {
    dialogs::DialogSet dialogs(views_);
    views_.Then(EnterLogin(kUser, kPassword));
    views_.Then([&](View& view) {
      views_.Then(c.original);
      view.dialog.cmdOriginal_Click();
      views_.Then(c.modified);
      view.dialog.cmdModified_Click();
      // Choosing the two sides has recorded events of its own. Clearing them here leaves only what
      // the clicks on OK cause.
      screen_.events.clear();
      // The answers are used in turn: the first click on OK gets No and stays, the second gets Yes
      // and closes. That is why a case with equal outlines expects the same box twice.
      screen_.answers = {common::kAnswerNo, common::kAnswerYes};
      view.dialog.cmdOK_Click();
      if (c.same.empty()) {
        EXPECT_FALSE(view.shown) << c.name;
        EXPECT_TRUE(screen_.events.empty() || !screen_.events.front().starts_with("box")) << c.name;
        // Without a question the first click has already closed the dialog, so there is no second
        // click to play.
        return;
      }
      EXPECT_TRUE(view.shown) << c.name << ": No stays in the dialog";
      view.dialog.cmdOK_Click();
      EXPECT_FALSE(view.shown) << c.name << ": Yes compares";
    });
    EXPECT_TRUE(dialogs.compare.SelectOutlines("Compare Outlines")) << c.name;
    std::vector<std::string> boxes;
    for (const std::string& event : screen_.events) {
      if (event.starts_with("box")) boxes.push_back(event);
    }
    const std::string asked = question + c.same + "\n\nCompare the outline with itself?";
    const std::vector<std::string> expected =
        c.same.empty() ? std::vector<std::string>{} : std::vector<std::string>{asked, asked};
    EXPECT_EQ(boxes, expected) << c.name;
    // The login step is played only where a server was chosen.
    views_.login_steps.clear();
  }
}

TEST_F(CompareDialogTest, ASideOtherThanTheTwoIsAnIndexError) {
  // Both values tried, -1 and 2, must raise the numbered error instead of reporting a side.
  for (int32_t source : {-1, 2}) {
    OlapHandle context = 0;
    std::string server, application, database;
    try {
      compare_.GetOutlineInfo(source, context, server, application, database);
      ADD_FAILURE() << source << " accepted";
    } catch (const common::NumberedError& error) {
      EXPECT_EQ(error.Number(), dialogs::kSubscriptOutOfRangeErrorNumber);
    }
  }
}

TEST_F(CompareDialogTest, TheStatusLineIsThereWhileTheDialogIsOnScreen) {
  // This screen wraps the recording one and passes status texts to the compare dialog while that
  // is shown. "before" and "after" are sent while it is not, and must leave no trace in the view.
  dialogs::DialogScreen screen(screen_, compare_);
  common::SetScreen(&screen);
  common::ShowStatus("before", true, true);
  views_.Then([](View& view) {
    common::ShowStatus("Connected to: OLAP1", true, false);
    EXPECT_EQ(view.status, " Connected to: OLAP1");
    EXPECT_EQ(view.timer_interval, 5000);
    // The timer is fired by hand. One tick empties the line and sets the interval to 0, so the
    // text is cleared once and not every 5000 milliseconds.
    view.dialog.tmrMain_Timer();
    EXPECT_EQ(view.status, "");
    EXPECT_EQ(view.timer_interval, 0) << "stopped";
    // With false as its second argument the text starts no timer and stays until something
    // replaces it, which is why " stays" is still there at the end.
    common::ShowStatus("stays", false, false);
    EXPECT_EQ(view.timer_interval, 0);
    PressCancel<View>()(view);
  });
  compare_.SelectOutlines("Compare Outlines");
  common::ShowStatus("after", true, true);
  // `screen` is a local object handed over by address, so the fixture's screen is put back before
  // the test ends.
  common::SetScreen(&screen_);
  EXPECT_EQ(views_.compare->status, " stays");
  EXPECT_EQ(std::count(screen_.events.begin(), screen_.events.end(), "beep"), 0)
      << "no status line, no beep";
}

TEST_F(CompareDialogTest, TheOriginalSideShowsTheHourglassWhileItIsChosen) {
  const auto pointers = [this] {
    std::vector<std::string> shown;
    for (const std::string& event : screen_.events) {
      // Cuts the eight characters of "pointer " off the event: "pointer 11" becomes "11", the
      // hourglass.
      if (event.starts_with("pointer ")) shown.push_back(event.substr(8));
    }
    return shown;
  };
  views_.Then([&](View& view) {
    views_.Then(PressCancel<ScriptedDatabaseView>());
    screen_.events.clear();
    view.dialog.cmdOriginal_Click();
    // The modified side below records 11, 0, 11, 0. The original side has one more 11 in front of
    // each of these pairs, so the hourglass returns right after the first 0 and goes only with the
    // last one.
    EXPECT_EQ(pointers(), (std::vector<std::string>{"11", "11", "0", "11", "11", "0"}));
    views_.Then(PressCancel<ScriptedDatabaseView>());
    screen_.events.clear();
    view.dialog.cmdModified_Click();
    EXPECT_EQ(pointers(), (std::vector<std::string>{"11", "0", "11", "0"}))
        << "only the database dialog's own hourglass";
    PressCancel<View>()(view);
  });
  compare_.SelectOutlines("Compare Outlines");
}

}  // namespace
