/*
 * Keeps the full text apart from the text drawn, so that each new text, resize or font change cuts
 * afresh from the whole.
 */
#include "src/dialogs/qt/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

namespace dialogs {

void ElidedLabel::SetFullText(const QString& text) {
  full_text_ = text;
  Elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // The room a text takes depends on the font.
  if (event->type() == QEvent::FontChange) Elide();
}

void ElidedLabel::Elide() {
  const int room = contentsRect().width();
  const QString shown = fontMetrics().elidedText(full_text_, Qt::ElideMiddle, room);
  setText(shown);
  // A text that fits comes back from elidedText unchanged, so equality means nothing was cut.
  setToolTip(shown == full_text_ ? own_tool_tip_ : full_text_);
}

}  // namespace dialogs
