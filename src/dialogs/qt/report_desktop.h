// The desktop under an interactive run's report: the report window as the
// spreadsheet application's window, and the comparison on a thread of its own
// while that window shows how far it has come.
#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <memory>

#include "platform/sheet/qt/report_window.h"
#include "src/driver/run_services.h"

namespace dialogs {

class QtReportDesktop : public driver::ReportDesktop {
 public:
  std::unique_ptr<sheet::ApplicationWindow> MakeSpreadsheetWindow() override;
  // The user-interface thread meanwhile runs its events: the window, shown
  // in normal size, repaints, moves and shows the count of members compared,
  // read from `progress`, which the comparison raises without ever waiting
  // for the window. Its Cancel, closing it, and the end of the display ask
  // the comparison to stop.
  void RunShowingProgress(common::RunProgress& progress,
                          const std::function<void()>& comparison) override;
  // A small window that says whose lock the run waits for, with Cancel.
  bool KeepWaitingForTheLock() override;
  void EndLockWait() override;

 private:
  // The last window made; the run's spreadsheet application owns it.
  QPointer<sheet::ReportWindow> window_;
  std::unique_ptr<QProgressDialog> lock_wait_;
};

}  // namespace dialogs
