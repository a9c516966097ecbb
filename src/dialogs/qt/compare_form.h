// The form of the Compare Outlines dialog, the main window of an
// interactive run.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "src/dialogs/compare_dialog.h"
#include "src/dialogs/qt/elided_label.h"
#include "src/dialogs/qt/form_dialog.h"

namespace dialogs {

// Passes the dialog's calls on to the widgets: the status text and its timer are set separately,
// so new text alone neither starts nor stops the timer.
class CompareForm : public Form<CompareView> {
 public:
  explicit CompareForm(dlgCompare& dialog);

  void SetLocationLines(int side, const std::string& first, const std::string& second) override;
  void SetOkEnabled(bool enabled) override { ok_->setEnabled(enabled); }
  // Qt gives no focus to a disabled button, so enable OK before calling this.
  void FocusOk() override { ok_->setFocus(); }
  void SetStatusText(const std::string& text) override { status_->setText(ToQString(text)); }
  void RestartStatusTimer(int milliseconds) override;
  // Stopping a timer that is not running does nothing.
  void StopStatusTimer() override { timer_->stop(); }

 private:
  // lblAppDb1/lblServer1, lblAppDb2/lblServer2.
  std::array<ElidedLabel*, 2> app_db_lines_;
  std::array<ElidedLabel*, 2> server_lines_;
  QPushButton* ok_;
  QLabel* status_;
  QTimer* timer_;
};

}  // namespace dialogs
