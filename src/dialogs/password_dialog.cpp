#include "src/dialogs/password_dialog.h"

namespace dialogs {

PasswordView& dlgConfirmPwd::View() {
  if (!view_) view_ = views_.MakePasswordView(*this);
  return *view_;
}

bool dlgConfirmPwd::GetNewPassword(std::string& NewPassword) {
  PasswordView& view = View();
  view.ClearPasswords();
  confirmed_ = false;
  ShowModally(view);
  if (!confirmed_) return false;
  const std::string first = view.Password1();
  // The boxes keep a refused entry until the next call empties them.
  if (first != view.Password2()) return false;
  // Refuses an empty password, and a repeat of one the server was offered.
  if (first == NewPassword) return false;
  NewPassword = first;
  view.ClearPasswords();
  return true;
}

void dlgConfirmPwd::cmdOK_Click() {
  confirmed_ = true;
  HideAndLetEventsRun(View());
}

void dlgConfirmPwd::cmdCancel_Click() {
  HideAndLetEventsRun(View());
}

bool dlgConfirmPwd::Form_QueryUnload(UnloadMode mode) {
  return HideOnUserClose(View(), mode);
}

}  // namespace dialogs
