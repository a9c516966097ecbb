/*
 * Puts one password dialog through a table of scripted answers, checking for each row the return
 * value, the string left with the caller and the recorded refusal. A step is queued first, then
 * GetNewPassword is expected to play it on the scripted view. The rows share one dialog, so a box
 * still filled by the row before fails the next row's first checks.
 */
#include "src/dialogs/password_dialog.h"

#include <gtest/gtest.h>

#include "tests/src/common/recording_screen.h"
#include "tests/src/dialogs/scripted_views.h"

namespace {

using View = ScriptedPasswordView;
using Refusal = dialogs::PasswordRefusal;

class PasswordDialogTest : public testing::Test {
 protected:
  RecordingScreen screen_;
  ScreenInUse screen_in_use_{screen_};
  ScriptedViews views_;
  dialogs::dlgConfirmPwd dialog_{views_};
};

TEST_F(PasswordDialogTest, AcceptsTwoEqualEntriesThatDifferFromTheOneGiven) {
  const struct {
    const char* name;
    View::Step step;
    std::string given;
    bool accepted;
    std::string result;
    Refusal refusal;
  } cases[] = {
      {"equal entries", EnterNewPassword("s3cret", "s3cret"), "", true, "s3cret", Refusal::kNone},
      {"equal to the one given", EnterNewPassword("s3cret", "s3cret"), "s3cret", false, "s3cret",
       Refusal::kRepeated},
      {"different entries", EnterNewPassword("s3cret", "s3cre7"), "", false, "",
       Refusal::kMismatch},
      {"entries differing in case", EnterNewPassword("Secret", "secret"), "", false, "",
       Refusal::kMismatch},
      {"two empty entries", EnterNewPassword("", ""), "", false, "", Refusal::kEmpty},
      {"two empty entries, another given", EnterNewPassword("", ""), "old", true, "",
       Refusal::kNone},
      {"cancel", PressCancel<View>(), "", false, "", Refusal::kCancelled},
      {"close box", CloseFromTitleBar<View>(), "old", false, "old", Refusal::kCancelled},
  };
  for (const auto& c : cases) {
    views_.password_steps.push_back([&](View& view) {
      EXPECT_EQ(view.password1, "") << c.name << ": each call starts with empty boxes";
      EXPECT_EQ(view.password2, "") << c.name;
      // What the previous case left in the boxes stays until this call.
      view.password1 = "typed";
      view.password2 = "typed";
      c.step(view);
    });
    // The string goes in as the password to differ from and comes out as the new one: "old" with
    // two empty entries becomes "", but "old" with the close box stays "old".
    std::string new_password = c.given;
    EXPECT_EQ(dialog_.GetNewPassword(new_password), c.accepted) << c.name;
    EXPECT_EQ(new_password, c.result) << c.name;
    EXPECT_EQ(dialog_.Refusal(), c.refusal) << c.name;
    // After a refusal nothing is checked here; the next row's step looks at the boxes instead.
    if (c.accepted) {
      EXPECT_EQ(views_.password->password1, "") << c.name << ": emptied after success";
      EXPECT_EQ(views_.password->password2, "") << c.name;
    }
  }
  EXPECT_TRUE(views_.ScriptsPlayed());
}

}  // namespace
