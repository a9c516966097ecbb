// The buttons of the forms, and what every form wires up alike: the OK
// button (the default, pressed by Enter) and the Cancel button, the Esc key,
// the close box and the activation, each reaching the dialog's handler.
#pragma once

#include <QFont>
#include <QPushButton>
#include <functional>
#include <initializer_list>

#include "src/dialogs/qt/form_dialog.h"

namespace dialogs {

struct TwipsGeometry {
  int left;
  int top;
  int width;
  int height;
};

struct OkCancel {
  QPushButton* ok;
  QPushButton* cancel;
};

// A push button whose clicks run the handler.
QPushButton* AddButton(QWidget& parent, const char* name, const QString& caption,
                       TwipsGeometry where, std::function<void()> clicked);

// Tab visits the widgets in the order given.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

template <typename Dialog>
OkCancel ConnectForm(FormDialog& form, Dialog& dialog, TwipsGeometry ok, TwipsGeometry cancel,
                     const QFont& button_font = FormFont()) {
  FormDialog::Handlers handlers{
      [&dialog] { dialog.cmdCancel_Click(); },
      [&dialog](UnloadMode mode) { return dialog.Form_QueryUnload(mode); }, nullptr};
  if constexpr (requires { dialog.Form_Activate(); }) {
    handlers.activate = [&dialog] { dialog.Form_Activate(); };
  }
  form.SetHandlers(std::move(handlers));
  const OkCancel buttons{
      AddButton(form, "cmdOK", QStringLiteral("OK"), ok, [&dialog] { dialog.cmdOK_Click(); }),
      AddButton(form, "cmdCancel", QStringLiteral("Cancel"), cancel,
                [&dialog] { dialog.cmdCancel_Click(); })};
  buttons.ok->setDefault(true);
  buttons.ok->setFont(button_font);
  buttons.cancel->setFont(button_font);
  return buttons;
}

}  // namespace dialogs
