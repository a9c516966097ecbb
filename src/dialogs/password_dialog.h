// The password change dialog: asks for a new password twice when the server
// demands one. It never talks to the server itself.
#pragma once

#include <string>

#include "src/dialogs/dialog_views.h"
#include "src/dialogs/modal_view.h"

namespace dialogs {

// Two boxes that show "*" for every character.
class PasswordView : public ModalView {
 public:
  virtual std::string Password1() const = 0;
  virtual std::string Password2() const = 0;
  virtual void ClearPasswords() = 0;
};

// Why the last call gave no new password.
enum class PasswordRefusal {
  kNone,       // it gave one
  kCancelled,  // Cancel, Esc or the close box
  kMismatch,   // the two entries differ
  kEmpty,      // nothing was entered
  kRepeated,   // the new password offered before, in this attempt
};

class dlgConfirmPwd
    : public ModalDialog<dlgConfirmPwd, PasswordView, &DialogViews::MakePasswordView> {
 public:
  explicit dlgConfirmPwd(DialogViews& views) : ModalDialog(views) {}

  // True with the new password in `NewPassword` when the user confirmed two
  // equal entries that differ from what `NewPassword` held on entry; false,
  // with `NewPassword` unchanged, after Cancel or a refused entry, which the
  // dialog does not tell apart; its caller does, from Refusal().
  bool GetNewPassword(std::string& NewPassword);
  PasswordRefusal Refusal() const { return refusal_; }

 private:
  PasswordRefusal refusal_ = PasswordRefusal::kNone;
};

}  // namespace dialogs
