#include "src/dialogs/qt/form_buttons.h"

#include "src/dialogs/event_handler.h"

namespace dialogs {

QPushButton* AddButton(QWidget& parent, const char* name, const QString& caption,
                       TwipsGeometry where, std::function<void()> clicked) {
  auto* button =
      Place(new QPushButton(caption, &parent), where.left, where.top, where.width, where.height);
  button->setObjectName(QString::fromLatin1(name));
  QObject::connect(button, &QPushButton::clicked, button,
                   [clicked = std::move(clicked)] { RunEventHandler(clicked); });
  return button;
}

OkCancel AddOkCancel(FormDialog& dialog, TwipsGeometry ok, TwipsGeometry cancel,
                     std::function<void()> ok_clicked, std::function<void()> cancel_clicked) {
  OkCancel buttons{
      AddButton(dialog, "cmdOK", QStringLiteral("OK"), ok, std::move(ok_clicked)),
      AddButton(dialog, "cmdCancel", QStringLiteral("Cancel"), cancel, std::move(cancel_clicked))};
  buttons.ok->setDefault(true);
  return buttons;
}

}  // namespace dialogs
