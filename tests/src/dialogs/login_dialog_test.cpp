/*
 * Checks dlgLogin::ConnectToServer, which hands out a context for a server: it reuses a live one,
 * logs in with the remembered password, or asks the user. Tests queue steps for the login and
 * password dialogs in ScriptedViews and answers for the message boxes in screen_.answers, then
 * connect and look at the context, the recorded events and whether the steps were played. The
 * queueing has to come first, as the call plays the steps before it returns. Refusals come from
 * wrong input, from changes to the catalog or from faults set in the OLAP API.
 */
#include "src/dialogs/login_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/olap/olap_test_seam.h"
#include "tests/src/common/recording_screen.h"
#include "tests/src/dialogs/dialogs_sandbox.h"
#include "tests/src/dialogs/scripted_views.h"

namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::system_clock;

const std::string kRetryCancelWarning = "box 53 [Outline Delta] ";
const std::string kRetryCancelError = "box 21 [Outline Delta] ";

bool Alive(OlapHandle context) {
  char application[120], database[120];
  int16_t access = 0;
  // Asking for the active database serves as a probe: the names it returns are ignored, and a
  // context that was logged out gives another status than OLAP_OK.
  return OlapGetActive(context, application, 120, database, 120, &access) == OLAP_OK;
}

std::vector<std::string> Boxes(const RecordingScreen& screen) {
  std::vector<std::string> boxes;
  for (const std::string& event : screen.events) {
    if (event.starts_with("box ")) boxes.push_back(event);
  }
  return boxes;
}

class LoginDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    sandbox_.AddServer("srv");
    sandbox_.AddServer("srv2");
    // The members, login_ among them, are built before SetUp runs, so these settings count because
    // dlgLogin reads them later than in its constructor.
    sandbox_.SetLoginSection({"Server = srv", std::string("User = ") + kUser});
    screen_.status_line = true;
  }

  // Connects as the database dialog does; the context is 0 when none came.
  bool Connect(std::string server, OlapHandle& context) {
    // Boxes and LastStatus must speak of this call alone. `server` is a copy that ConnectToServer
    // may fill in, such as "" becoming "srv" from the settings; it is kept for the tests even when
    // the call fails.
    screen_.events.clear();
    const bool connected = login_.ConnectToServer(server, context);
    connected_server_ = server;
    return connected;
  }

  std::string LastStatus() const {
    // Searches from the end, since one call may write several status texts and the last is what
    // the user is left with.
    for (auto event = screen_.events.rbegin(); event != screen_.events.rend(); ++event) {
      if (event->starts_with("status ")) return *event;
    }
    return "no status";
  }

  DialogsSandbox sandbox_;
  RecordingScreen screen_;
  ScreenInUse screen_in_use_{screen_};
  ScriptedViews views_;
  system_clock::time_point now_ = system_clock::now();
  // login_ is given passwords_ and a clock over now_, so both stay above it: members are built in
  // this order.
  dialogs::dlgConfirmPwd passwords_{views_};
  dialogs::dlgLogin login_{views_, passwords_, [this] { return now_; }};
  std::string connected_server_;
};

TEST_F(LoginDialogTest, FirstCallTakesServerAndUserFromTheSettingsAndAsksForThePassword) {
  views_.login_steps.push_back([](ScriptedLoginView& view) {
    EXPECT_EQ(view.user_name, kUser);
    EXPECT_EQ(view.password, "");
    view.dialog.Form_Activate();
    EXPECT_TRUE(view.password_focused) << "the user name is known, so the password is asked";
    EnterLogin(kUser, kPassword)(view);
  });
  OlapHandle context = 0;
  ASSERT_TRUE(Connect("", context));
  EXPECT_EQ(connected_server_, "srv");
  EXPECT_TRUE(Alive(context));
  EXPECT_EQ(login_.ContextHandle(), context);
  // The form is still loaded after the call, which is why its fields can be read here.
  EXPECT_EQ(views_.login->password, "") << "the password box is emptied after reading it";
  EXPECT_EQ(LastStatus(), "status [ Connected to: srv]");
  EXPECT_EQ(screen_.events.back(), "pointer 0") << "the hourglass is gone at the end";
  EXPECT_EQ(login_.TimeOut(), dialogs::kDefaultTimeOutMinutes);
  EXPECT_TRUE(views_.ScriptsPlayed());
}

TEST_F(LoginDialogTest, WithoutAUserNameThePasswordBoxIsNotFocused) {
  sandbox_.SetLoginSection({"Server = srv"});
  views_.login_steps.push_back([](ScriptedLoginView& view) {
    EXPECT_EQ(view.user_name, "");
    view.dialog.Form_Activate();
    EXPECT_FALSE(view.password_focused);
    PressCancel<ScriptedLoginView>()(view);
  });
  OlapHandle context = 0;
  EXPECT_FALSE(Connect("", context));
}

TEST_F(LoginDialogTest, ALiveContextIsReusedWithoutLoginAndTheStatusLineIsCleared) {
  views_.login_steps.push_back(EnterLogin(kUser, kPassword));
  OlapHandle first = 0;
  ASSERT_TRUE(Connect("srv", first));
  // From here on a login cannot succeed, so a second connection proves that the old context was
  // handed out again.
  OlapTestFailEveryCall("OlapLogin", OLAP_STATUS_INVALID_LOGIN);
  OlapHandle second = 0;
  ASSERT_TRUE(Connect("srv", second));
  EXPECT_EQ(second, first);
  EXPECT_EQ(LastStatus(), "status [ ]");
  EXPECT_TRUE(Boxes(screen_).empty());
}

TEST_F(LoginDialogTest, ADeadContextIsDroppedAndTheServerLoggedInToAgain) {
  views_.login_steps.push_back(EnterLogin(kUser, kPassword));
  OlapHandle first = 0;
  ASSERT_TRUE(Connect("srv", first));
  // Logs out behind the dialog's back: dlgLogin still holds the handle and has to find out that it
  // is dead. With no further login step queued, the remembered password must serve.
  OlapLogout(first);
  OlapHandle second = 0;
  ASSERT_TRUE(Connect("srv", second)) << "within the 15 minutes, without asking";
  EXPECT_NE(second, first);
  EXPECT_TRUE(Alive(second));
}

// Another server, some time after the first login: within TimeOut minutes
// the remembered password logs in without asking.
TEST_F(LoginDialogTest, TheRememberedPasswordServesAnotherServerForFifteenMinutes) {
  // The limit belongs to the allowed time: at exactly 15 minutes the password still serves, one
  // second later the user is asked.
  const struct {
    system_clock::duration later;
    bool asks;
  } cases[] = {{minutes(1), false}, {minutes(15), false}, {minutes(15) + seconds(1), true}};
  for (const auto& c : cases) {
    dialogs::dlgLogin login(views_, passwords_, [this] { return now_; });
    const system_clock::time_point start = now_;
    views_.login_steps.push_back(EnterLogin(kUser, kPassword));
    std::string server = "srv";
    OlapHandle first = 0;
    ASSERT_TRUE(login.ConnectToServer(server, first));
    now_ = start + c.later;
    if (c.asks) {
      views_.login_steps.push_back([](ScriptedLoginView& view) {
        EXPECT_EQ(view.user_name, kUser) << "the user name stays";
        EXPECT_EQ(view.password, "");
        EnterLogin(kUser, kPassword)(view);
      });
    }
    server = "srv2";
    OlapHandle second = 0;
    ASSERT_TRUE(login.ConnectToServer(server, second));
    EXPECT_EQ(server, "srv2");
    EXPECT_TRUE(Alive(second));
    EXPECT_FALSE(Alive(first)) << "one login at a time";
    EXPECT_TRUE(views_.ScriptsPlayed())
        << "after " << std::chrono::duration_cast<seconds>(c.later).count() << " s";
    now_ = start;
  }
}

TEST_F(LoginDialogTest, AReusedContextDoesNotExtendTheRememberedPassword) {
  views_.login_steps.push_back(EnterLogin(kUser, kPassword));
  OlapHandle context = 0;
  ASSERT_TRUE(Connect("srv", context));
  // Login at 0, reuse at 10, another server at 20 minutes. If the reuse had restarted the limit,
  // just 10 minutes would have passed and the step queued below would stay unplayed; counted from
  // the login it is 20, more than 15, so the user is asked.
  now_ += minutes(10);
  ASSERT_TRUE(Connect("srv", context));
  now_ += minutes(10);
  views_.login_steps.push_back(EnterLogin(kUser, kPassword));
  ASSERT_TRUE(Connect("srv2", context));
  EXPECT_TRUE(views_.ScriptsPlayed()) << "20 minutes after the login, the password was asked";
}

TEST_F(LoginDialogTest, AWrongPasswordIsToldAndRetryAsksAgain) {
  views_.login_steps.push_back(EnterLogin(kUser, "wrong"));
  // Retry opens the dialog anew with the user name kept and the password box empty.
  views_.login_steps.push_back([](ScriptedLoginView& view) {
    EXPECT_EQ(view.user_name, kUser);
    EXPECT_EQ(view.password, "");
    EnterLogin(kUser, kPassword)(view);
  });
  screen_.answers = {common::kAnswerRetry};
  OlapHandle context = 0;
  ASSERT_TRUE(Connect("srv", context));
  EXPECT_EQ(Boxes(screen_), std::vector<std::string>{kRetryCancelWarning +
                                                     "Invalid Username or Password entered."});
  EXPECT_EQ(LastStatus(), "status [ Connected to: srv]");
}

TEST_F(LoginDialogTest, CancelAfterARefusalEndsWithTheMessageInTheStatusLine) {
  views_.login_steps.push_back(EnterLogin(kUser, "wrong"));
  screen_.answers = {common::kAnswerCancel};
  // Not 0, so that a failed call that writes to the context is noticed.
  OlapHandle context = 77;
  EXPECT_FALSE(Connect("srv", context));
  EXPECT_EQ(context, 77u) << "left unchanged";
  EXPECT_EQ(LastStatus(), "status [ Invalid Username or Password entered.]");
  EXPECT_TRUE(login_.Login().password.empty()) << "a refused password is not kept";
}

TEST_F(LoginDialogTest, EachRefusalHasItsMessageAndStyle) {
  sandbox_.AddServer("gone");
  // The settings still name this server, so the name is found and the failure comes from its
  // catalog, status 1090011, unlike the name "nowhere" that no settings hold, status 1090001.
  std::filesystem::remove_all(sandbox_.Catalog("gone"));
  const std::string settings = sandbox_.Dir() / "config/olap/client.ini";
#ifdef OUTLINE_DELTA_TEST_REMOTE
  // The service names no folder of its machine to a client.
  const std::string gone =
      "the catalog \"catalog\" of the service cannot be used just now (status "
      "1090011); the service's log says why";
#else
  const std::string gone = "the catalog folder " + sandbox_.Catalog("gone") + " does not exist";
#endif
  // The general message explains its reference number as a batch run would.
  const struct {
    const char* name;
    std::string server;
    // Brings about the refusal just before the login; faults and disabled connections are undone
    // at the end of the loop.
    std::function<void()> arrange;
    std::string box;
  } cases[] = {
      {"connections disabled", "srv",
       [this] {
         // A failing ASSERT_EQ leaves this lambda alone; the case itself goes on.
         std::string message;
         ASSERT_EQ(olap::SetConnections(sandbox_.Catalog("srv"), false, message), OLAP_OK);
       },
       kRetryCancelWarning +
           "OLAP Connections are currently disabled for this Application (Calculating?)."},
      {"unknown server", "nowhere", [] {},
       kRetryCancelError +
           "Error connecting to OLAP Server (Ref = 1090001): no server named \"nowhere\" in the "
           "section [Servers] of " +
           settings + " or " + std::string(sandbox_.Dir() / "etc/olap.ini") +
           "; check the server's name, or name its catalog in the section [Servers] of the client "
           "settings"},
      {"a catalog folder that is not there", "gone", [] {},
       kRetryCancelError +
           "Error connecting to OLAP Server (Ref = 1090011): server \"gone\": " + gone},
      {"a status of its own", "srv", [] { OlapTestFailEveryCall("OlapLogin", 1234567); },
       kRetryCancelError +
           "Error connecting to OLAP Server (Ref = 1234567): failed on purpose (test seam), status "
           "1234567"},
  };
  for (const auto& c : cases) {
    dialogs::dlgLogin login(views_, passwords_);
    c.arrange();
    views_.login_steps.push_back(EnterLogin(kUser, kPassword));
    screen_.events.clear();
    screen_.answers = {common::kAnswerCancel};
    std::string server = c.server;
    OlapHandle context = 0;
    EXPECT_FALSE(login.ConnectToServer(server, context)) << c.name;
    EXPECT_EQ(Boxes(screen_), std::vector<std::string>{c.box}) << c.name;
    // Counts from the start of the recording up to the box, so beeps after it would not help.
    const auto box = std::find(screen_.events.begin(), screen_.events.end(), c.box);
    EXPECT_EQ(std::count(screen_.events.begin(), box, "beep"), 3) << c.name << ": beeps first";
    // The faults and the disabled connections would outlast the case: srv, closed in the first
    // case, is used again by the last.
    OlapTestClearFaults();
    std::string message;
    olap::SetConnections(sandbox_.Catalog("srv"), true, message);
  }
}

TEST_F(LoginDialogTest, CancelOrTheCloseBoxOfTheDialogEndsWithoutMessage) {
  for (const ScriptedLoginView::Step& step :
       {PressCancel<ScriptedLoginView>(), CloseFromTitleBar<ScriptedLoginView>()}) {
    views_.login_steps.push_back(step);
    OlapHandle context = 5;
    EXPECT_FALSE(Connect("srv", context));
    EXPECT_EQ(context, 5u);
    // Unlike a refusal, cancelling shows no box and leaves a blank status text.
    EXPECT_TRUE(Boxes(screen_).empty());
    EXPECT_EQ(LastStatus(), "status [ ]");
  }
}

TEST_F(LoginDialogTest, ClosingForAnotherReasonGoesAhead) {
  views_.login_steps.push_back([](ScriptedLoginView& view) {
    // False means that the closing is not held back, and the form is not hidden either; the step
    // still has to press Cancel so that the connection attempt ends.
    EXPECT_FALSE(view.dialog.Form_QueryUnload(dialogs::UnloadMode::kOther));
    EXPECT_TRUE(view.shown) << "not hidden by the program's own closing";
    PressCancel<ScriptedLoginView>()(view);
  });
  OlapHandle context = 0;
  EXPECT_FALSE(Connect("srv", context));
}

class ExpiredPasswordTest : public LoginDialogTest,
                            public testing::WithParamInterface<olap::MustChange> {
 protected:
  void SetUp() override {
    // The base has to come first: it creates srv and the user whose password is then marked as due
    // for change.
    LoginDialogTest::SetUp();
    std::string message;
    ASSERT_EQ(olap::SetUserMustChange(sandbox_.Catalog("srv"), kUser, GetParam(), message), OLAP_OK)
        << message;
  }
};

TEST_P(ExpiredPasswordTest, ANewPasswordTheServerAcceptsIsRemembered) {
  views_.login_steps.push_back(EnterLogin(kUser, kPassword));
  views_.password_steps.push_back(EnterNewPassword("n3w one", "n3w one"));
  OlapHandle context = 0;
  ASSERT_TRUE(Connect("srv", context));
  EXPECT_TRUE(Alive(context));
  EXPECT_EQ(login_.Login().password, "n3w one");
  EXPECT_TRUE(Boxes(screen_).empty());
  int16_t access = 0;
  OlapHandle check = 0;
  // A login of its own, past the dialog, shows that the server took the new password and that not
  // just login_ remembers it.
  EXPECT_EQ(OlapLogin(login_.InstanceHandle(), "srv", kUser, "n3w one", &access, &check), OLAP_OK);
}

TEST_P(ExpiredPasswordTest, ARefusedChangeIsAnsweredWithTheGeneralMessageAndItsReason) {
  const struct {
    ScriptedPasswordView::Step step;
    std::string reason;
  } cases[] = {
      {EnterNewPassword("n3w one", "n3w 0ne"), "the new password and its confirmation differ"},
      {EnterNewPassword("n3w one", "N3W ONE"), "the new password and its confirmation differ"},
      {EnterNewPassword("", ""), "no new password was entered"},
      {PressCancel<ScriptedPasswordView>(), "the password has expired and was not changed"},
  };
  // The reference number is that of the refused login, so it depends on the parameter; the reason
  // after it tells what went wrong with the change.
  const std::string status = GetParam() == olap::MustChange::kExpired ? "1051090" : "1051093";
  // A refused change leaves the old password in force and nothing remembered, so each case starts
  // again with kPassword and is asked for a new one.
  for (const auto& c : cases) {
    views_.login_steps.push_back(EnterLogin(kUser, kPassword));
    views_.password_steps.push_back(c.step);
    screen_.answers = {common::kAnswerCancel};
    OlapHandle context = 0;
    EXPECT_FALSE(Connect("srv", context));
    EXPECT_EQ(Boxes(screen_), std::vector<std::string>{kRetryCancelError +
                                                       "Error connecting to OLAP Server (Ref = " +
                                                       status + "): " + c.reason});
  }
}

TEST_P(ExpiredPasswordTest, ANewPasswordOfferedOnceIsNotOfferedAgainInTheSameCall) {
  // The fault hits the first call alone, so the second refusal is not the server's: the dialog
  // recognises the password offered before the Retry. This shows in the reference number, first
  // 1090011 from the fault, then the status of the login that demands a change.
  OlapTestFailNthCall("OlapLoginSetPassword", 1, OLAP_STATUS_CATALOG_ERROR);
  views_.login_steps.push_back(EnterLogin(kUser, kPassword));
  views_.password_steps.push_back(EnterNewPassword("n3w one", "n3w one"));
  views_.login_steps.push_back(EnterLogin(kUser, kPassword));
  views_.password_steps.push_back(EnterNewPassword("n3w one", "n3w one"));
  screen_.answers = {common::kAnswerRetry, common::kAnswerCancel};
  OlapHandle context = 0;
  EXPECT_FALSE(Connect("srv", context));
  const std::string status = GetParam() == olap::MustChange::kExpired ? "1051090" : "1051093";
  EXPECT_EQ(Boxes(screen_),
            (std::vector<std::string>{
                kRetryCancelError + "Error connecting to OLAP Server (Ref = 1090011): failed on "
                                    "purpose (test seam), status 1090011",
                kRetryCancelError + "Error connecting to OLAP Server (Ref = " + status +
                    "): the new password is the one offered before"}));
}

INSTANTIATE_TEST_SUITE_P(MustChange, ExpiredPasswordTest,
                         testing::Values(olap::MustChange::kExpired, olap::MustChange::kFirstLogin),
                         [](const testing::TestParamInfo<olap::MustChange>& info) {
                           // Names the variants in the test output, where GoogleTest would
                           // otherwise number them 0 and 1.
                           return info.param == olap::MustChange::kExpired ? "Expired"
                                                                           : "FirstLogin";
                         });

TEST_F(LoginDialogTest, AServerAskingForARestartIsRetriedThreeTimes) {
  // Up to 4 logins are tried: with 1 request the second succeeds, with 3 the fourth does, and with
  // 4 the last retry is refused too, so its status 1030006 is shown.
  const struct {
    int restarts_asked;
    bool connected;
  } cases[] = {{1, true}, {3, true}, {4, false}};
  for (const auto& c : cases) {
    dialogs::dlgLogin login(views_, passwords_);
    const OlapHandle first_instance = login.InstanceHandle();
    for (int n = 1; n <= c.restarts_asked; ++n) {
      // Arms one fault per attempt, calls 1 to restarts_asked; the call after them goes through.
      OlapTestFailNthCall("OlapLogin", n, OLAP_STATUS_REINITIALIZE);
    }
    // One step for all attempts: a restart must not ask the user again.
    views_.login_steps.push_back(EnterLogin(kUser, kPassword));
    screen_.events.clear();
    screen_.answers = {common::kAnswerCancel};
    std::string server = "srv";
    OlapHandle context = 0;
    EXPECT_EQ(login.ConnectToServer(server, context), c.connected) << c.restarts_asked;
    EXPECT_NE(login.InstanceHandle(), first_instance) << "the API was started again";
    if (c.connected) {
      EXPECT_TRUE(Boxes(screen_).empty()) << c.restarts_asked;
    } else {
      EXPECT_EQ(Boxes(screen_),
                std::vector<std::string>{kRetryCancelError +
                                         "Error connecting to OLAP Server (Ref = 1030006): failed "
                                         "on purpose (test seam), status 1030006"});
    }
    OlapTestClearFaults();
  }
}

TEST_F(LoginDialogTest, ThePasswordIsNeverWrittenToAFile) {
  views_.login_steps.push_back(EnterLogin(kUser, kPassword));
  OlapHandle context = 0;
  ASSERT_TRUE(Connect("srv", context));
  // The catalogs lie in this folder as well, so the password given to AddUser must not be readable
  // there either, nor in the settings or in whatever the login wrote.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox_.Dir().Path())) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(test_support::FileContent(entry.path()).find(kPassword), std::string::npos)
        << entry.path();
  }
  for (const std::string& event : screen_.events) {
    EXPECT_EQ(event.find(kPassword), std::string::npos) << event;
  }
}

}  // namespace
