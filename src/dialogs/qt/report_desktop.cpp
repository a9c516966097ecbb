#include "src/dialogs/qt/report_desktop.h"

#include <QApplication>
#include <QEventLoop>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/desktop/product_identity.h"
#include "platform/sheet/application.h"
#include "src/common/run_progress_text.h"

namespace dialogs {
namespace {

// The comparison under way on its own thread, while there is one.
struct WorkUnderWay {
  common::RunProgress& progress;
  std::thread& worker;
};

std::atomic<WorkUnderWay*> work_under_way{nullptr};

// Qt ends the process with exit() on the user-interface thread when the
// connection to the display breaks, whatever the other threads are doing;
// the destructors that exit() runs would pull the outlines and the report
// away from under the comparison's threads. This runs first: it stops the
// comparison and waits for its threads to end.
void StopWorkAtExit() {
  WorkUnderWay* work = work_under_way.exchange(nullptr);
  if (work == nullptr) return;
  work->progress.RequestStop();
  if (work->worker.joinable()) work->worker.join();
}

// Registered on first use, after the toolkit's own: exit() runs its
// functions last registered first.
void StopWorkBeforeAnyExit() {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(StopWorkAtExit); });
}

}  // namespace

std::unique_ptr<sheet::ApplicationWindow> QtReportDesktop::MakeSpreadsheetWindow() {
  auto window = std::make_unique<sheet::ReportWindow>();
  window_ = window.get();
  return window;
}

void QtReportDesktop::RunShowingProgress(common::RunProgress& progress,
                                         const std::function<void()>& comparison) {
  StopWorkBeforeAnyExit();
  if (window_) {
    window_->ShowWorkUnderWay(
        [&progress] {
          return sheet::WorkProgress{common::ProgressText(progress),
                                     common::ProgressPercent(progress)};
        },
        [&progress] { progress.RequestStop(); });
    // Started minimised, it would leave nothing on a screen without a task
    // bar while the work takes its time.
    window_->SetState(sheet::kWindowNormal);
    window_->SetVisible(true);
  }
  const auto end_work = [this] {
    if (window_) window_->EndWork();
  };
  QEventLoop loop;
  std::exception_ptr thrown;
  std::thread worker;
  WorkUnderWay work{progress, worker};
  try {
    worker = std::thread([&] {
      try {
        comparison();
      } catch (...) {
        thrown = std::current_exception();
      }
      // Posted, so that it reaches the loop even before the loop runs.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (...) {
    end_work();
    throw;
  }
  work_under_way.store(&work);
  loop.exec();
  work_under_way.store(nullptr);
  worker.join();
  end_work();
  if (thrown) std::rethrow_exception(thrown);
}

bool QtReportDesktop::KeepWaitingForTheLock() {
  if (!lock_wait_) {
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
  QApplication::processEvents();
  return !lock_wait_->wasCanceled();
}

void QtReportDesktop::EndLockWait() {
  lock_wait_.reset();
}

}  // namespace dialogs
