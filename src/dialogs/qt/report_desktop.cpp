#include "src/dialogs/qt/report_desktop.h"

#include <QEventLoop>
#include <exception>
#include <thread>

#include "src/common/run_progress_text.h"

namespace dialogs {

std::unique_ptr<sheet::ApplicationWindow> QtReportDesktop::MakeSpreadsheetWindow() {
  auto window = std::make_unique<sheet::ReportWindow>();
  window_ = window.get();
  return window;
}

void QtReportDesktop::RunShowingProgress(const common::RunProgress& progress,
                                         const std::function<void()>& comparison) {
  if (window_) {
    window_->ShowWorkUnderWay([&progress] {
      return sheet::WorkProgress{common::ProgressText(progress), common::ProgressPercent(progress)};
    });
  }
  const auto end_work = [this] {
    if (window_) window_->EndWork();
  };
  QEventLoop loop;
  std::exception_ptr thrown;
  std::thread worker;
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
  loop.exec();
  worker.join();
  end_work();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace dialogs
