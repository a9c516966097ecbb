/*
 * Lays out the password change window: a notice, two masked boxes and the OK and Cancel buttons.
 * The form does not compare the two entries; the dialog reads them through Password1 and Password2
 * when its handlers run.
 */
#include "src/dialogs/qt/password_form.h"

#include <QLabel>

#include "src/dialogs/qt/form_buttons.h"

namespace dialogs {

PasswordForm::PasswordForm(dlgConfirmPwd& dialog) : Form("dlgConfirmPwd", 4680, 3900) {
  dialog_.setWindowTitle(QStringLiteral("Login/Change Password"));
  auto* notice = Place(new QLabel(QStringLiteral("Your Password has expired and needs to be "
                                                 "changed.  Please enter a new password below "
                                                 "to connect."),
                                  &dialog_),
                       480, 360, 3855, 855);
  notice->setObjectName(QStringLiteral("Label1"));
  // The notice has no line breaks of its own and would be cut off at the label's 257 pixels (3855
  // / 15) without wrapping.
  notice->setWordWrap(true);
  // A label centres its text vertically unless told otherwise.
  notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* first_label =
      Place(new QLabel(QStringLiteral("&New Password:"), &dialog_), 480, 1575, 1560, 270);
  first_label->setObjectName(QStringLiteral("lblLabels(0)"));
  password1_ = Place(new QLineEdit(&dialog_), 2130, 1560, 1605, 345);
  password1_->setObjectName(QStringLiteral("txtPassword1"));
  auto* second_label =
      Place(new QLabel(QStringLiteral("&Confirm:"), &dialog_), 480, 2205, 1560, 270);
  second_label->setObjectName(QStringLiteral("lblLabels(1)"));
  password2_ = Place(new QLineEdit(&dialog_), 2130, 2190, 1605, 345);
  password2_->setObjectName(QStringLiteral("txtPassword2"));
  // Both boxes are masked, so a typing slip shows in neither.
  ShowAsterisks(*password1_);
  ShowAsterisks(*password2_);
  first_label->setBuddy(password1_);
  second_label->setBuddy(password2_);

  const OkCancel buttons =
      ConnectForm(dialog_, dialog, {960, 3060, 1140, 465}, {2580, 3060, 1140, 465});
  SetTabOrder({password1_, password2_, buttons.ok, buttons.cancel});
  // Hide returns the focus here, so the next showing starts at the first box again.
  dialog_.SetFirstField(password1_);
}

}  // namespace dialogs
