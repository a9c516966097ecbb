// The OK and Cancel buttons that every dialog has: OK the default (Enter),
// Cancel the one that Esc presses.
#pragma once

#include <QPushButton>
#include <functional>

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

OkCancel AddOkCancel(FormDialog& dialog, TwipsGeometry ok, TwipsGeometry cancel,
                     std::function<void()> ok_clicked, std::function<void()> cancel_clicked);

}  // namespace dialogs
