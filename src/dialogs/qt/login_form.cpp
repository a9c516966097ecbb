/*
 * Lays out the login window: two labelled text boxes above OK and Cancel. ConnectForm ties the
 * buttons, Esc and the close box to the dialog, which must therefore outlive the form.
 */
#include "src/dialogs/qt/login_form.h"

#include <QLabel>
#include <QPushButton>

#include "src/dialogs/qt/form_buttons.h"

namespace dialogs {

LoginForm::LoginForm(dlgLogin& dialog) : Form("dlgLogin", 3750, 2775) {
  dialog_.setWindowTitle(QStringLiteral("OLAP User Login"));
  auto* user_label =
      Place(new QLabel(QStringLiteral("&User Name:"), &dialog_), 360, 495, 1200, 270);
  user_label->setObjectName(QStringLiteral("lblLabels(0)"));
  user_name_ = Place(new QLineEdit(&dialog_), 1650, 480, 1605, 345);
  user_name_->setObjectName(QStringLiteral("txtUserName"));
  auto* password_label =
      Place(new QLabel(QStringLiteral("&Password:"), &dialog_), 360, 1125, 1200, 270);
  password_label->setObjectName(QStringLiteral("lblLabels(1)"));
  password_ = Place(new QLineEdit(&dialog_), 1650, 1110, 1605, 345);
  password_->setObjectName(QStringLiteral("txtPassword"));
  ShowAsterisks(*password_);
  // The buddy makes the label's "&" letter work: Alt+U moves to the user name and Alt+P to the
  // password.
  user_label->setBuddy(user_name_);
  password_label->setBuddy(password_);

  const OkCancel buttons =
      ConnectForm(dialog_, dialog, {480, 1980, 1140, 465}, {2100, 1980, 1140, 465});
  // Comes after ConnectForm, which creates the two buttons named here.
  SetTabOrder({user_name_, password_, buttons.ok, buttons.cancel});
  dialog_.SetFirstField(user_name_);
}

}  // namespace dialogs
