// The spreadsheet application's window in an interactive run: the report,
// one tab per sheet in workbook order, with a menu to save it and to open the
// saved file in the desktop's own spreadsheet program. While the workbook is
// being written on another thread the window shows that work's progress.
#pragma once

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/sheet/spreadsheet.h"

class QAction;
class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace sheet {

// What the window shows of work under way.
struct WorkProgress {
  std::string text;
  // 0 to 100; none while the amount of work is not known.
  std::optional<int> percent;
};

class ReportWindow : public QMainWindow, public ApplicationWindow {
 public:
  // Made on the user-interface thread, which every call but WorkbookChanged
  // comes from.
  ReportWindow();
  ~ReportWindow() override;

  void Attach(Application& application) override;
  void SetState(int window_state) override;
  void SetVisible(bool visible) override;
  void BringToFront() override;
  std::optional<std::string> AskSaveAsPath(const std::string& proposed_name) override;
  void ShowSaveError(const std::string& message) override;
  bool ConfirmReplace(const std::string& path) override;
  // In the status bar, beside its messages.
  void Announce(const std::string& text) override;
  void WorkbookChanged(const Workbook& workbook) override;
  // The progress page, without Cancel: a save is not stopped half-way.
  void WhileSaving(const std::function<void()>& write) override;
  void WaitUntilClosed() override;

  // From now until EndWork another thread writes the workbook: the window
  // reads nothing of it and offers none of its commands, and shows what
  // `progress` reads several times a second. Its Cancel button, and closing
  // the window, call `cancel` once (no Cancel without it); the window stays
  // until EndWork.
  void ShowWorkUnderWay(std::function<WorkProgress()> progress, std::function<void()> cancel);
  void EndWork();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // A workbook the window may read and save: there is one, open, and no
  // other thread writes it.
  const Workbook* ShownWorkbook() const;
  bool Unsaved() const;
  void ScheduleRefresh();
  void Refresh();
  void UpdateCommands();
  void ShowProgress();
  void CancelWork();
  void SaveAs();
  void OpenSaved();
  // Whether the window may close: the user saved the report or chose not to.
  bool AskToSaveBeforeClosing();

  const std::thread::id window_thread_ = std::this_thread::get_id();
  Application* application_ = nullptr;
  std::atomic<const Workbook*> workbook_{nullptr};
  bool work_under_way_ = false;
  bool refresh_scheduled_ = false;
  std::function<WorkProgress()> progress_;
  std::function<void()> cancel_;
  // The name the Save As dialog last proposed, for the menu's Save As.
  std::string proposed_name_;
  QEventLoop* waiting_for_close_ = nullptr;

  QStackedWidget* pages_;
  QWidget* progress_page_;
  QLabel* progress_text_;
  QProgressBar* progress_bar_;
  QPushButton* cancel_button_;
  QLabel* announcement_;
  QTimer* progress_timer_;
  QTabWidget* tabs_;
  QAction* save_as_;
  QAction* open_saved_;
  QAction* close_;
};

}  // namespace sheet
