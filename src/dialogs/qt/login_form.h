// The form of the login dialog, "OLAP User Login".
#pragma once

#include <QLineEdit>

#include "src/dialogs/login_dialog.h"
#include "src/dialogs/qt/form_dialog.h"

namespace dialogs {

// Texts cross between the boxes and the dialog as UTF-8, in both directions.
class LoginForm : public Form<LoginView> {
 public:
  explicit LoginForm(dlgLogin& dialog);

  std::string UserName() const override { return user_name_->text().toStdString(); }
  void SetUserName(const std::string& text) override { user_name_->setText(ToQString(text)); }
  // Gives the characters typed, not the asterisks shown.
  std::string Password() const override { return password_->text().toStdString(); }
  void SetPassword(const std::string& text) override { password_->setText(ToQString(text)); }
  // Holds for the current showing only, since Hide puts the focus back on the user name.
  void FocusPassword() override { password_->setFocus(); }

 private:
  QLineEdit* user_name_;
  QLineEdit* password_;
};

}  // namespace dialogs
