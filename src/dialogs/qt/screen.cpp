#include "src/dialogs/qt/screen.h"

#include <QApplication>
#include <QMessageBox>

namespace dialogs {
namespace {

constexpr int32_t kButtonsMask = 0x0F;
constexpr int32_t kIconMask = 0xF0;
constexpr int32_t kButtonsRetryCancel = 5;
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
  if (busy == busy_) return;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  busy_ = busy;
}

int QtScreen::ShowMessageBox(const std::string& prompt, int32_t style, const std::string& title) {
  const bool retry_cancel = (style & kButtonsMask) == kButtonsRetryCancel;
  QMessageBox box(IconOf(style), QString::fromStdString(title), QString::fromStdString(prompt),
                  retry_cancel ? QMessageBox::Retry | QMessageBox::Cancel : QMessageBox::Ok);
  box.setDefaultButton(retry_cancel ? QMessageBox::Retry : QMessageBox::Ok);
  box.setEscapeButton(retry_cancel ? QMessageBox::Cancel : QMessageBox::Ok);
  switch (box.exec()) {
    case QMessageBox::Retry:
      return common::kAnswerRetry;
    case QMessageBox::Cancel:
      return common::kAnswerCancel;
    default:
      return common::kAnswerOk;
  }
}

}  // namespace dialogs
