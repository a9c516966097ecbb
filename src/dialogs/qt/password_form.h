// The form of the password change dialog, "Login/Change Password".
#pragma once

#include <QLineEdit>

#include "src/dialogs/password_dialog.h"
#include "src/dialogs/qt/form_dialog.h"

namespace dialogs {

// Hands out both entries as typed, although the boxes show asterisks.
class PasswordForm : public Form<PasswordView> {
 public:
  explicit PasswordForm(dlgConfirmPwd& dialog);

  std::string Password1() const override { return password1_->text().toStdString(); }
  std::string Password2() const override { return password2_->text().toStdString(); }
  // Empties both boxes together, so no old entry is left to pair with a new one. The focus stays
  // where it is.
  void ClearPasswords() override {
    password1_->clear();
    password2_->clear();
  }

 private:
  QLineEdit* password1_;
  QLineEdit* password2_;
};

}  // namespace dialogs
