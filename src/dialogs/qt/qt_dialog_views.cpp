/*
 * Creates the same four forms as FormFactory, from a class in the nested qt namespace. The form
 * names are found in the enclosing dialogs namespace.
 */
#include "src/dialogs/qt/qt_dialog_views.h"

#include "src/dialogs/qt/compare_form.h"
#include "src/dialogs/qt/database_form.h"
#include "src/dialogs/qt/login_form.h"
#include "src/dialogs/qt/password_form.h"

namespace dialogs::qt {

// The caller owns the form, whose handlers refer to the dialog; destroy the form first.
std::unique_ptr<LoginView> QtDialogViews::MakeLoginView(dlgLogin& dialog) {
  return std::make_unique<LoginForm>(dialog);
}

std::unique_ptr<PasswordView> QtDialogViews::MakePasswordView(dlgConfirmPwd& dialog) {
  return std::make_unique<PasswordForm>(dialog);
}

std::unique_ptr<CompareView> QtDialogViews::MakeCompareView(dlgCompare& dialog) {
  return std::make_unique<CompareForm>(dialog);
}

std::unique_ptr<DatabaseView> QtDialogViews::MakeDatabaseView(dlgDatabase& dialog) {
  return std::make_unique<DatabaseForm>(dialog);
}

}  // namespace dialogs::qt
