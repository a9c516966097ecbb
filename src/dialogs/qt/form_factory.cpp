/*
 * Makes the Qt form for each dialog and returns it as the interface the dialog works with. The
 * login, password and database forms keep references to their dialog in their handlers, so the
 * dialog must outlive the view returned.
 */
#include "src/dialogs/qt/form_factory.h"

#include "src/dialogs/qt/compare_form.h"
#include "src/dialogs/qt/database_form.h"
#include "src/dialogs/qt/login_form.h"
#include "src/dialogs/qt/password_form.h"

namespace dialogs {

std::unique_ptr<LoginView> FormFactory::MakeLoginView(dlgLogin& dialog) {
  return std::make_unique<LoginForm>(dialog);
}

std::unique_ptr<PasswordView> FormFactory::MakePasswordView(dlgConfirmPwd& dialog) {
  return std::make_unique<PasswordForm>(dialog);
}

std::unique_ptr<CompareView> FormFactory::MakeCompareView(dlgCompare& dialog) {
  return std::make_unique<CompareForm>(dialog);
}

std::unique_ptr<DatabaseView> FormFactory::MakeDatabaseView(dlgDatabase& dialog) {
  return std::make_unique<DatabaseForm>(dialog);
}

}  // namespace dialogs
