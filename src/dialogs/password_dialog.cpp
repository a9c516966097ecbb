#include "src/dialogs/password_dialog.h"

namespace dialogs {

bool dlgConfirmPwd::GetNewPassword(std::string& NewPassword) {
  PasswordView& view = View();
  view.ClearPasswords();
  confirmed_ = false;
  ShowModally();
  refusal_ = PasswordRefusal::kCancelled;
  if (!confirmed_) return false;
  const std::string first = view.Password1();
  // The boxes keep a refused entry until the next call empties them.
  refusal_ = PasswordRefusal::kMismatch;
  if (first != view.Password2()) return false;
  // An entry equal to NewPassword is refused: NewPassword is empty at the first
  // call, so an empty entry, and afterwards holds the entry last offered.
  refusal_ = NewPassword.empty() ? PasswordRefusal::kEmpty : PasswordRefusal::kRepeated;
  if (first == NewPassword) return false;
  refusal_ = PasswordRefusal::kNone;
  NewPassword = first;
  view.ClearPasswords();
  return true;
}

}  // namespace dialogs
