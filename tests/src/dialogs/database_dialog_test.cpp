/*
 * Plays the dialog that picks either an outline file or a database on a server, and checks its
 * lists, its OK button, its hints and the values it returns. A test queues a step for the database
 * view and calls SelectDatabase, mostly through the fixture's Select; the step then acts on the
 * view while the dialog is open. Picking a server may open the login dialog, whose step must be
 * queued before the pick. One dialog object and one login serve the whole of most tests, so picks
 * and passwords carry over from one selection to the next, and several tests depend on that.
 */
#include "src/dialogs/database_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/olap/olap_test_seam.h"
#include "src/dialogs/login_dialog.h"
#include "tests/src/common/recording_screen.h"
#include "tests/src/dialogs/dialogs_sandbox.h"
#include "tests/src/dialogs/scripted_views.h"

namespace {

using Names = std::vector<std::string>;
using View = ScriptedDatabaseView;

// What SelectDatabase was given and handed back.
struct Selection {
  bool accepted = false;
  OlapHandle context = 0;
  std::string server{};
  std::string application{};
  std::string database{};
  std::string title{};
};

class DatabaseDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    sandbox_.AddServer("srv", {{"Sales", "Plan"}, {"Sales", "Next"}, {"Demo", "Plan"}});
    sandbox_.AddServer("srv2", {{"Sales", "Budget"}, {"Retail", "Stores"}});
    sandbox_.SetLoginSection({"Server1 = srv", "Server2 = srv2", std::string("User = ") + kUser});
  }

  // SelectDatabase takes its arguments by reference and changes them. Passing `given` by value
  // lets a test hand in a temporary such as Select({}) and receive the changed copy, with the
  // return value added as `accepted`.
  Selection Select(Selection given) {
    given.accepted = database_.SelectDatabase(given.context, given.server, given.application,
                                              given.database, given.title);
    return given;
  }

  // Steps of the login dialog and of the database dialog itself.

  DialogsSandbox sandbox_;
  RecordingScreen screen_;
  ScreenInUse screen_in_use_{screen_};
  ScriptedViews views_;
  // The three dialogs are declared in the order they need each other: the login gets the password
  // dialog, and the database dialog gets the login. They are built before SetUp writes the login
  // section, so the server names have to be read later than in the constructor.
  dialogs::dlgConfirmPwd passwords_{views_};
  dialogs::dlgLogin login_{views_, passwords_};
  dialogs::dlgDatabase database_{views_, login_};
};

TEST_F(DatabaseDialogTest, ServersFromTheNumberedKeysUpToTheFirstGap) {
  const struct {
    std::vector<std::string> login_section;
    // "Client" is first in every list and needs no key. Counting starts at Server1 and stops at
    // the first missing number: Server4 is left out because there is no Server3, and a lone
    // Server2 yields nothing. A key without a number is not counted.
    Names servers;
  } cases[] = {
      {{"Server1 = srv", "Server2 = srv2"}, {"Client", "srv", "srv2"}},
      {{"Server1 = srv", "Server2 = srv2", "Server4 = later"}, {"Client", "srv", "srv2"}},
      {{"Server2 = srv2"}, {"Client"}},
      {{"Server = srv"}, {"Client"}},
      {{}, {"Client"}},
  };
  for (const auto& c : cases) {
    sandbox_.SetLoginSection(c.login_section);
    // A dialog of its own for each case makes sure the list comes from the section just written,
    // not from an earlier showing.
    dialogs::dlgDatabase dialog(views_, login_);
    views_.Then(PressCancel<View>());
    Selection given;
    EXPECT_FALSE(dialog.SelectDatabase(given.context, given.server, given.application,
                                       given.database, given.title));
    EXPECT_EQ(views_.database->servers.items, c.servers) << c.login_section.size();
  }
}

TEST_F(DatabaseDialogTest, FirstUseIsForAnOutlineFile) {
  views_.Then([](View& view) {
    EXPECT_EQ(view.servers.text, "Client");
    EXPECT_EQ(view.application_label, "&Select Outline:");
    EXPECT_TRUE(view.file_box_shown);
    EXPECT_FALSE(view.applications.shown);
    EXPECT_FALSE(view.databases.shown);
    EXPECT_FALSE(view.database_label_shown);
    EXPECT_EQ(view.file_name, "");
    // An outline file needs only the local context, which takes no login, so OK is available while
    // the file name is still empty.
    EXPECT_TRUE(view.ok_enabled);
    view.file_name = "plans/Budget new.otl";
    view.dialog.cmdOK_Click();
  });
  // The application passed in shows that choosing a file clears it: only the database comes back
  // filled, with the path exactly as typed.
  const Selection chosen = Select({.application = "kept"});
  EXPECT_TRUE(chosen.accepted);
  EXPECT_EQ(chosen.context, login_.LocalContext());
  EXPECT_EQ(chosen.server, "");
  EXPECT_EQ(chosen.application, "");
  EXPECT_EQ(chosen.database, "plans/Budget new.otl");
  EXPECT_EQ(views_.database->captions, Names{"Select Database"});
}

TEST_F(DatabaseDialogTest, AServerOutlineIsPickedFromTheServersLists) {
  views_.Then([this](View& view) {
    // The login dialog opens inside PickServer, so its step must be waiting before the server is
    // picked.
    views_.Then(EnterLogin(kUser, kPassword));
    view.PickServer("srv");
    EXPECT_EQ(view.application_label, "&Application:");
    EXPECT_FALSE(view.file_box_shown);
    EXPECT_TRUE(view.applications.shown);
    EXPECT_TRUE(view.databases.shown);
    EXPECT_TRUE(view.database_label_shown);
    EXPECT_TRUE(view.ok_enabled);
    EXPECT_EQ(view.applications.items, (Names{"Demo", "Sales"}));
    view.PickApplication("Sales");
    // The databases are listed when the application is picked, and only those of that application:
    // Demo's Plan does not appear a second time.
    EXPECT_EQ(view.databases.items, (Names{"Next", "Plan"}));
    EXPECT_EQ(view.databases.text, "") << "nothing asked for, nothing selected";
    view.databases.text = "Plan";
    view.dialog.cmdOK_Click();
  });
  const Selection chosen = Select({});
  EXPECT_TRUE(chosen.accepted);
  // A server choice returns the context of the login, unlike a file, which returns the local one.
  EXPECT_EQ(chosen.context, login_.ContextHandle());
  EXPECT_NE(chosen.context, 0u);
  EXPECT_EQ(chosen.server, "srv");
  EXPECT_EQ(chosen.application, "Sales");
  EXPECT_EQ(chosen.database, "Plan");
}

TEST_F(DatabaseDialogTest, ANameTypedIntoAListIsReturnedAsTyped) {
  views_.Then([this](View& view) {
    views_.Then(EnterLogin(kUser, kPassword));
    // Sales on srv holds only Next and Plan. The dialog does not check the text against its list.
    view.PickDatabase("srv", "Sales", "Typed");
    view.dialog.cmdOK_Click();
  });
  EXPECT_EQ(Select({}).database, "Typed");
}

TEST_F(DatabaseDialogTest, ACancelledLoginLeavesOkDisabledUntilClientIsPicked) {
  views_.Then([this](View& view) {
    // Each cancelled step stands for one expected login attempt. ScriptsPlayed then proves that
    // the attempt was made, because an unused step would still be waiting.
    views_.Then(PressCancel<ScriptedLoginView>());
    view.PickServer("srv");
    EXPECT_FALSE(view.ok_enabled);
    views_.Then(PressCancel<ScriptedLoginView>());
    view.PickServer("srv");
    EXPECT_FALSE(view.ok_enabled);
    EXPECT_TRUE(views_.ScriptsPlayed()) << "the same server again asks again";
    views_.Then(PressCancel<ScriptedLoginView>());
    view.PickApplication("Sales");
    EXPECT_TRUE(views_.ScriptsPlayed()) << "so does an application picked without a login";
    EXPECT_FALSE(view.ok_enabled);
    // Client works with the local context, so OK comes back without any login.
    view.PickServer("Client");
    EXPECT_TRUE(view.ok_enabled);
    EXPECT_TRUE(view.file_box_shown);
    EXPECT_TRUE(view.file_name_focused);
    views_.Then(EnterLogin(kUser, kPassword));
    view.PickServer("srv");
    EXPECT_TRUE(view.ok_enabled) << "another entry first, then the server: a new login";
    view.dialog.cmdCancel_Click();
  });
  EXPECT_FALSE(Select({}).accepted);
  EXPECT_TRUE(views_.ScriptsPlayed());
}

TEST_F(DatabaseDialogTest, AnotherServerWithTheSameApplicationSelectsItAgain) {
  views_.Then([this](View& view) {
    // This is the only login step queued. The user and password entered for srv have to serve for
    // srv2 as well.
    views_.Then(EnterLogin(kUser, kPassword));
    view.PickServer("srv");
    view.PickApplication("Sales");
    view.PickServer("srv2");
    EXPECT_EQ(view.applications.items, (Names{"Retail", "Sales"}));
    EXPECT_EQ(view.applications.text, "Sales");
    EXPECT_EQ(view.databases.items, (Names{"Next", "Plan"})) << "kept from srv";
    view.dialog.cmdCancel_Click();
  });
  Select({});
  EXPECT_TRUE(views_.ScriptsPlayed()) << "srv2 was logged in to without asking";
}

// "{na}" passed in for a level means that the caller does not want it: its list is disabled and
// holds that text alone. The default caption names the deepest level still wanted, so "{na}" for
// the database alone gives "Select Application". A title passed in replaces the default.
TEST_F(DatabaseDialogTest, LevelsThatDoNotApplyAndTheDefaultCaptions) {
  const struct {
    std::string application;
    std::string database;
    std::string title;
    std::string caption;
  } cases[] = {
      {"{na}", "{na}", "", "Select Server"},
      {"", "{na}", "", "Select Application"},
      {"", "", "", "Select Database"},
      {"{na}", "{na}", "Choose", "Choose"},
  };
  for (const auto& c : cases) {
    views_.Then([&](View& view) {
      const bool applications = c.application != "{na}";
      const bool databases = c.database != "{na}";
      EXPECT_EQ(view.applications.enabled, applications) << c.caption;
      EXPECT_EQ(view.databases.enabled, databases) << c.caption;
      if (!applications) {
        EXPECT_EQ(view.applications.items, Names{"{na}"}) << c.caption;
      }
      if (!databases) {
        EXPECT_EQ(view.databases.items, Names{"{na}"}) << c.caption;
      }
      view.dialog.cmdCancel_Click();
    });
    const Selection left =
        Select({.application = c.application, .database = c.database, .title = c.title});
    // The caption in use is handed back through the title argument, and this happens although the
    // dialog was cancelled.
    EXPECT_EQ(left.title, c.caption);
    EXPECT_EQ(views_.database->captions.back(), c.caption);
  }
}

// One dialog serves both sides of a comparison; each side passes its own
// choice back in and finds it again, whatever the other side chose since.
TEST_F(DatabaseDialogTest, AChoicePassedInIsShownAgain) {
  const struct {
    const char* label;
    Selection other;
    Selection own;
    Names applications;
    Names databases;
  } cases[] = {
      {"another server",
       {.server = "srv2", .application = "Retail", .database = "Stores"},
       {.server = "srv", .application = "Demo", .database = "Plan"},
       {"Demo", "Sales"},
       {"Plan"}},
      {"an application of the same name on another server",
       {.server = "srv2", .application = "Sales", .database = "Budget"},
       {.server = "srv", .application = "Sales", .database = "Plan"},
       {"Demo", "Sales"},
       {"Next", "Plan"}},
      {"the same server",
       {.server = "srv", .application = "Sales", .database = "Next"},
       {.server = "srv", .application = "Demo", .database = "Plan"},
       {"Demo", "Sales"},
       {"Plan"}},
      {"an outline file",
       {.server = "srv", .application = "Sales", .database = "Next"},
       {.database = "/plans/Budget.otl"},
       {},
       {}},
  };
  // One login is enough for all cases. Any later need to ask would find no step waiting.
  views_.Then(EnterLogin(kUser, kPassword));
  for (const auto& c : cases) {
    const Selection& other = c.other;
    views_.Then([&](View& view) {
      view.PickDatabase(other.server, other.application, other.database);
      view.dialog.cmdOK_Click();
    });
    ASSERT_TRUE(Select({}).accepted) << c.label;
    views_.Then([&](View& view) {
      // An empty server marks the choice as a file. The path then travels in the database field,
      // and the two expected lists are not looked at.
      if (c.own.server.empty()) {
        EXPECT_EQ(view.servers.text, "Client") << c.label;
        EXPECT_TRUE(view.file_box_shown) << c.label;
        EXPECT_EQ(view.file_name, c.own.database) << c.label;
      } else {
        EXPECT_EQ(view.servers.text, c.own.server) << c.label;
        EXPECT_EQ(view.applications.items, c.applications) << c.label;
        EXPECT_EQ(view.applications.text, c.own.application) << c.label;
        EXPECT_EQ(view.databases.items, c.databases) << c.label;
        EXPECT_EQ(view.databases.text, c.own.database) << c.label;
      }
      // Nothing is picked in this showing, so what OK returns is purely what the dialog restored
      // from its arguments.
      view.dialog.cmdOK_Click();
    });
    Selection own = c.own;
    own = Select(own);
    // Joining the parts compares all three at once, for example "srv:Demo.Plan". For the file it
    // gives ":./plans/Budget.otl", with server and application empty.
    EXPECT_EQ(own.server + ":" + own.application + "." + own.database,
              c.own.server + ":" + c.own.application + "." + c.own.database)
        << c.label;
  }
  EXPECT_TRUE(views_.ScriptsPlayed()) << "logged in to each server again without asking";
}

TEST_F(DatabaseDialogTest, AChoicePassedInWhoseLoginIsCancelledAsksOnce) {
  views_.Then(EnterLogin(kUser, kPassword));
  views_.Then(ChooseDatabase("srv", "Sales", "Plan"));
  ASSERT_TRUE(Select({}).accepted);
  // With the password gone, the switch from srv to srv2 cannot reuse the login and has to ask.
  login_.Login().password.clear();
  // Restoring the choice asks for the login before the step below runs. Only one cancel is queued,
  // so asking again would find nothing to play.
  views_.Then(PressCancel<ScriptedLoginView>());
  views_.Then([](View& view) {
    EXPECT_FALSE(view.ok_enabled);
    view.dialog.cmdCancel_Click();
  });
  EXPECT_FALSE(Select({.server = "srv2", .application = "Retail", .database = "Stores"}).accepted);
  EXPECT_TRUE(views_.ScriptsPlayed());
}

TEST_F(DatabaseDialogTest, AUserWhoMayOpenNothingIsGivenAHint) {
  // The database exists on this server, but the user is given no access to it. Login therefore
  // succeeds and OK is enabled while the application list stays empty.
  sandbox_.AddServer("bare", {{"Sales", "Plan"}}, /*grant=*/false);
  sandbox_.SetLoginSection({"Server1 = srv", "Server2 = bare", std::string("User = ") + kUser});
  views_.Then([this](View& view) {
    views_.Then(EnterLogin(kUser, kPassword));
    view.PickServer("bare");
    EXPECT_TRUE(view.ok_enabled);
    EXPECT_EQ(view.applications.items, Names{});
    EXPECT_EQ(view.hint,
              "User admin may open no application on bare: ask the server's "
              "administrator for access.");
    // The hint belongs to the last listing and goes as soon as a server with something to open is
    // picked.
    view.PickServer("srv");
    EXPECT_EQ(view.hint, "");
    view.PickApplication("Sales");
    // Sets a name that srv does not have and fires the click handler directly. The database list
    // comes back empty, which leads to the same kind of hint, now naming the application.
    view.applications.text = "Typed";
    view.dialog.cboApps_Click();
    EXPECT_EQ(view.hint,
              "User admin may open no database of Typed on srv: ask the server's "
              "administrator for access.");
    view.PickServer("Client");
    EXPECT_EQ(view.hint, "") << "an outline file needs no access";
    view.dialog.cmdCancel_Click();
  });
  Select({});
  EXPECT_TRUE(views_.ScriptsPlayed());
}

TEST_F(DatabaseDialogTest, TheCloseBoxReturnsFalseAndKeepsTheChoice) {
  views_.Then([this](View& view) {
    views_.Then(EnterLogin(kUser, kPassword));
    view.PickDatabase("srv", "Demo", "Plan");
    CloseFromTitleBar<View>()(view);
  });
  // The values "in" must survive: closing the dialog returns false and leaves the caller's
  // arguments alone, although other names had been picked.
  const Selection closed = Select({.application = "in", .database = "in"});
  EXPECT_FALSE(closed.accepted);
  EXPECT_EQ(closed.application, "in");
  EXPECT_EQ(closed.database, "in");
  // The dialog itself does remember the picks. The next showing, with nothing passed in, opens on
  // srv, Demo and Plan without another login.
  views_.Then([](View& view) {
    EXPECT_EQ(view.servers.text, "srv");
    EXPECT_EQ(view.applications.text, "Demo");
    EXPECT_EQ(view.databases.text, "Plan");
    view.dialog.cmdCancel_Click();
  });
  Select({});
  EXPECT_TRUE(views_.ScriptsPlayed());
}

TEST_F(DatabaseDialogTest, BrowsingStartsInTheClientFolder) {
  test_support::TemporaryFolder olap;
  // The start folder is CLIENT below OLAPPATH, and it must exist to be used. When the variable is
  // unset or leads to no such folder, browsing starts in the current directory.
  std::filesystem::create_directory(olap / "CLIENT");
  std::error_code ignored;
  const std::string current = std::filesystem::current_path(ignored).string();
  const struct {
    std::optional<std::string> olap_path;
    // What the file dialog answers; no value stands for a cancelled one, which leaves the typed
    // name in the box.
    std::optional<std::string> answer;
    std::string folder;
    std::string file_name;
  } cases[] = {
      {olap.Path().string(), "/plans/Budget.otl", olap / "CLIENT", "/plans/Budget.otl"},
      {olap.Path().string(), std::nullopt, olap / "CLIENT", "typed.otl"},
      {std::nullopt, "/plans/b.otl", current, "/plans/b.otl"},
      {"/nonexistent", "/plans/b.otl", current, "/plans/b.otl"},
  };
  for (const auto& c : cases) {
    // The variable has to stay set through Select, because the step that browses runs inside that
    // call.
    ScopedEnvironmentVariable olap_path("OLAPPATH", c.olap_path);
    views_.Then([&](View& view) {
      view.file_name = "typed.otl";
      view.file_answers.push_back(c.answer);
      view.dialog.cbFileOpen_Click();
      EXPECT_EQ(view.file_name, c.file_name);
      view.dialog.cmdCancel_Click();
    });
    Select({});
    const dialogs::FileChoice& choice = views_.database->file_choices.back();
    EXPECT_EQ(choice.title, "Open Outline");
    EXPECT_EQ(choice.filters, (Names{"Outline Files (*.otl)", "All Files (*)"}));
    // The name already in the box is offered as the initial file, even in the cases where another
    // file is then chosen.
    EXPECT_EQ(choice.initial_file, "typed.otl");
    EXPECT_EQ(choice.initial_folder, c.folder) << c.olap_path.value_or("unset");
  }
}

TEST_F(DatabaseDialogTest, ActivatedWithoutAContextItPicksClientAgain) {
  // Only the first attempt to create the local context fails, so the dialog opens on Client
  // without a context to return.
  OlapTestFailNthCall("OlapCreateLocalContext", 1, OLAP_STATUS_TOO_MANY_HANDLES);
  views_.Then([](View& view) {
    // Activating the form with no context picks Client once more. That second creation succeeds,
    // and OK then returns the new local context.
    view.dialog.Form_Activate();
    view.dialog.cmdOK_Click();
  });
  const Selection chosen = Select({});
  EXPECT_NE(chosen.context, 0u);
  EXPECT_EQ(chosen.context, login_.LocalContext());
}

TEST_F(DatabaseDialogTest, AFailingStartAtCreationIsSkipped) {
  // The version reported here makes the start of the API fail. The server names come from the
  // login section, so the list is complete even so, and the dialog still opens for an outline
  // file.
  OlapTestReportVersion(0x4FFFF);
  views_.Then([](View& view) {
    EXPECT_EQ(view.servers.items, (Names{"Client", "srv", "srv2"}));
    EXPECT_TRUE(view.file_box_shown);
    view.dialog.cmdCancel_Click();
  });
  EXPECT_FALSE(Select({}).accepted);
}

}  // namespace
