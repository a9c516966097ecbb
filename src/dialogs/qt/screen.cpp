/*
 * Puts the calls of common::Screen on Qt's application and message box functions. A box's integer
 * style is split by two masks into an icon and a set of buttons, and the button pressed is turned
 * back into one of the common::kAnswer values. ShowPointer and the destructor share busy_, which
 * records whether this object has an override cursor in place that must be taken off again.
 */
#include "src/dialogs/qt/screen.h"

#include <QApplication>
#include <QMessageBox>

namespace dialogs {
namespace {

// The two masks read separate parts of one style: 53 (48 + 5) gives 53 & 0x0F = 5, Retry and
// Cancel, and 53 & 0xF0 = 48, the warning icon.
constexpr int32_t kButtonsMask = 0x0F;
constexpr int32_t kIconMask = 0xF0;
constexpr int32_t kButtonsYesNo = 4;
constexpr int32_t kButtonsRetryCancel = 5;
constexpr int32_t kSecondButtonDefault = 256;
constexpr int32_t kIconError = 16;
constexpr int32_t kIconWarning = 48;

QMessageBox::Icon IconOf(int32_t style) {
  switch (style & kIconMask) {
    case kIconError:
      return QMessageBox::Critical;
    case kIconWarning:
      return QMessageBox::Warning;
    default:
      return QMessageBox::NoIcon;
  }
}

// The buttons of a style, the default first, then the one Esc presses.
struct Buttons {
  QMessageBox::StandardButton first;
  QMessageBox::StandardButton second;
  QMessageBox::StandardButton default_button;
  QMessageBox::StandardButton escape;
};

Buttons ButtonsOf(int32_t style) {
  switch (style & kButtonsMask) {
    case kButtonsRetryCancel:
      return {QMessageBox::Retry, QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Cancel};
    case kButtonsYesNo:
      return {QMessageBox::Yes, QMessageBox::No,
              (style & kSecondButtonDefault) != 0 ? QMessageBox::No : QMessageBox::Yes,
              QMessageBox::No};
    // NoButton is zero, so or-ing it into the button set in ShowMessageBox adds nothing to Ok.
    default:
      return {QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Ok, QMessageBox::Ok};
  }
}

}  // namespace

QtScreen::~QtScreen() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void QtScreen::Beep() {
  QApplication::beep();
}

void QtScreen::ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

void QtScreen::ShowPointer(int pointer) {
  const bool busy = pointer == common::kPointerHourglass;
  // Qt keeps override cursors on a stack. A second push for a repeated hourglass would leave the
  // wait cursor showing after the single restore.
  if (busy == busy_) return;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  busy_ = busy;
}

int QtScreen::ShowMessageBox(const std::string& prompt, int32_t style, const std::string& title) {
  const Buttons buttons = ButtonsOf(style);
  QMessageBox box(IconOf(style), QString::fromStdString(title), QString::fromStdString(prompt),
                  buttons.first | buttons.second);
  box.setDefaultButton(buttons.default_button);
  box.setEscapeButton(buttons.escape);
  switch (box.exec()) {
    case QMessageBox::Retry:
      return common::kAnswerRetry;
    case QMessageBox::Cancel:
      return common::kAnswerCancel;
    case QMessageBox::Yes:
      return common::kAnswerYes;
    case QMessageBox::No:
      return common::kAnswerNo;
    default:
      return common::kAnswerOk;
  }
}

}  // namespace dialogs
