/*
 * Connects a run to its windows. MakeSpreadsheetWindow notes the window it gives away, and
 * RunShowingProgress later shows the work in it, or just runs the work when there is none. The
 * lock wait has a window of its own, made on the first poll and dropped by EndLockWait.
 */
#include "src/dialogs/qt/report_desktop.h"

#include <QApplication>

#include "platform/desktop/product_identity.h"
#include "platform/sheet/application.h"
#include "platform/sheet/qt/work_thread.h"
#include "src/common/run_progress_text.h"

namespace dialogs {

std::unique_ptr<sheet::ApplicationWindow> QtReportDesktop::MakeSpreadsheetWindow() {
  auto window = std::make_unique<sheet::ReportWindow>();
  // Ownership goes to the caller; the QPointer turns null once the window is destroyed.
  window_ = window.get();
  return window;
}

void QtReportDesktop::RunShowingProgress(common::RunProgress& progress,
                                         const std::function<void()>& comparison) {
  const auto stop = [&progress] { progress.RequestStop(); };
  if (window_) {
    window_->ShowWorkUnderWay(
        [&progress] {
          return sheet::WorkProgress{common::ProgressText(progress),
                                     common::ProgressPercent(progress)};
        },
        stop);
    // Started minimised, it would leave nothing on a screen without a task
    // bar while the work takes its time.
    window_->SetState(sheet::kWindowNormal);
    window_->SetVisible(true);
  }
  const auto end_work = [this] {
    // Tested again because the window may have gone while the work ran.
    if (window_) window_->EndWork();
  };
  try {
    sheet::RunOnWorkThread(comparison, stop);
  } catch (...) {
    // A failed comparison must also take the window out of its working state before the error
    // travels on.
    end_work();
    throw;
  }
  end_work();
}

bool QtReportDesktop::KeepWaitingForTheLock() {
  if (!lock_wait_) {
    // A range of 0 to 0 gives a busy bar without a percentage.
    lock_wait_ = std::make_unique<QProgressDialog>(
        QStringLiteral("Another run of %1 is using the temporary outlines. Waiting for it to "
                       "finish…")
            .arg(QString::fromLatin1(desktop::kProductName)),
        QStringLiteral("Cancel"), 0, 0);
    lock_wait_->setObjectName(QStringLiteral("dlgLockWait"));
    lock_wait_->setWindowTitle(QString::fromLatin1(desktop::kProductName));
    lock_wait_->setMinimumDuration(0);
    lock_wait_->setAutoClose(false);
    lock_wait_->setAutoReset(false);
    lock_wait_->show();
  }
  // Handles the events pending and returns, so the caller must keep calling for the window to
  // repaint and Cancel to respond.
  QApplication::processEvents();
  // Once cancelled, further calls also return false until EndLockWait.
  return !lock_wait_->wasCanceled();
}

void QtReportDesktop::EndLockWait() {
  lock_wait_.reset();
}

}  // namespace dialogs
