/*
 * Makes buttons that run their handler through RunEventHandler, and chains widgets for the Tab
 * key.
 */
#include "src/dialogs/qt/form_buttons.h"

#include "src/dialogs/event_handler.h"

namespace dialogs {

QPushButton* AddButton(QWidget& parent, const char* name, const QString& caption,
                       TwipsGeometry where, std::function<void()> clicked) {
  auto* button =
      Place(new QPushButton(caption, &parent), where.left, where.top, where.width, where.height);
  button->setObjectName(QString::fromLatin1(name));
  // The connection owns the handler and ends with the button; whatever the handler refers to must
  // live as long.
  QObject::connect(button, &QPushButton::clicked, button,
                   [clicked = std::move(clicked)] { RunEventHandler(clicked); });
  return button;
}

// Links neighbours pairwise: {a, b, c} gives a to b, then b to c.
void SetTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

}  // namespace dialogs
