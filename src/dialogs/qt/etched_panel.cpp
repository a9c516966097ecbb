/*
 * Draws each rule's shadow before its highlight, taking both colours from the palette at every
 * repaint, so palette changes show.
 */
#include "src/dialogs/qt/etched_panel.h"

#include <QPainter>

namespace dialogs {

void EtchedPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  for (const Rule& rule : rules_) {
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(rule.shadow);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(rule.highlight);
  }
}

}  // namespace dialogs
