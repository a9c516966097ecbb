/*
 * Gives the forms their fonts and turns window events into calls of the handlers set with
 * SetHandlers. Until those are set, Esc does nothing, a close is accepted and activation passes
 * unnoticed.
 */
#include "src/dialogs/qt/form_dialog.h"

#include <QCloseEvent>
#include <QEvent>

#include "src/dialogs/event_handler.h"

namespace dialogs {

QFont SansSerif(double points, bool bold, FontWidth width) {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  if (width == FontWidth::kNarrow) font.setStretch(QFont::Condensed);
  return font;
}

QFont FormFont() {
  return SansSerif(8.25);
}

void ShowAsterisks(QLineEdit& box) {
  box.setEchoMode(QLineEdit::Password);
  // 42 is the character code of "*"; the echo mode alone would show the style's own masking
  // character.
  box.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

FormDialog::FormDialog(const char* name, int client_width_twips, int client_height_twips) {
  setObjectName(QString::fromLatin1(name));
  setFont(FormFont());
  // A fixed border: the dialog keeps its size, without a size grip.
  setFixedSize(Pixels(client_width_twips), Pixels(client_height_twips));
  setSizeGripEnabled(false);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void FormDialog::SetFirstField(QWidget* field) {
  first_field_ = field;
  FocusFirstField();
}

void FormDialog::FocusFirstField() {
  if (first_field_ != nullptr) first_field_->setFocus();
}

// The base class is not called, so Esc by itself leaves the dialog open; closing is up to the
// cancel handler.
void FormDialog::reject() {
  if (handlers_.cancel) RunEventHandler(handlers_.cancel);
}

void FormDialog::closeEvent(QCloseEvent* event) {
  // The window system's close (close box, window menu, Alt+F4) is the
  // user's; a close from the program itself is not spontaneous.
  const UnloadMode mode = event->spontaneous() ? UnloadMode::kUserClose : UnloadMode::kOther;
  bool cancelled = false;
  // Stays false when there is no handler, and the window then closes.
  if (handlers_.query_unload) RunEventHandler([&] { cancelled = handlers_.query_unload(mode); });
  if (cancelled) {
    event->ignore();
  } else {
    event->accept();
  }
}

bool FormDialog::event(QEvent* event) {
  // Qt handles the event first, so the activation handler can move the focus afterwards.
  const bool handled = QDialog::event(event);
  if (event->type() == QEvent::WindowActivate && handlers_.activate) {
    RunEventHandler(handlers_.activate);
  }
  return handled;
}

}  // namespace dialogs
