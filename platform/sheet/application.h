// The spreadsheet application: its window, its settings, its workbooks, and
// its Save As dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/file_identity.h"
#include "platform/sheet/application_window.h"
#include "platform/sheet/cell.h"
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/workbook.h"

namespace sheet {

inline constexpr int kWindowMinimized = -4140;
inline constexpr int kWindowNormal = -4143;
inline constexpr int kWindowMaximized = -4137;

class Application {
 public:
  // Without a window (nullptr), the headless one.
  explicit Application(std::unique_ptr<ApplicationWindow> window = nullptr);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  int WindowState() const;
  void SetWindowState(int state);  // kWindowMinimized, kWindowNormal or kWindowMaximized
  void SetVisible(bool visible);
  // 0 to 2: how the interrupt key is handled. Nothing in-process can be
  // interrupted, so the mode is only kept.
  void SetEnableCancelKey(int mode);
  void SetScreenUpdating(bool updating);
  bool DisplayAlerts() const;
  void SetDisplayAlerts(bool display);
  int SheetsInNewWorkbook() const;
  void SetSheetsInNewWorkbook(int count);  // 1 to 255

  // Workbooks.Add: a new workbook that becomes the active one.
  Workbook& AddWorkbook();
  // The active workbook's active sheet's active cell; refused without one.
  Cell ActiveCell();
  void ActivateActiveWindow();
  // Dialogs(145).Show: the Save As dialog with the name proposed; saves the
  // active workbook when the user picks a path, and shows the dialog again
  // after a failed save. A proposed name ending in ".xls" is offered as
  // ".xlsx". The headless window never asks, so nothing is saved.
  void ShowSaveAsDialog(const std::string& proposed_name);
  // Files that SaveAs must never replace (the run's input outlines, the files
  // of the servers' catalogs); replaces the list given before.
  void ProtectFiles(std::vector<std::string> paths);
  // A folder in which SaveAs never writes (the run's own temporary files);
  // replaces the one given before. It need not exist yet.
  void ProtectFolder(std::string folder);
  // After Quit every operation throws SheetError.
  void Quit();
  bool HasQuit() const { return quit_; }

  // For inspection.
  bool Visible() const { return visible_; }
  int EnableCancelKey() const { return enable_cancel_key_; }
  bool ScreenUpdating() const { return screen_updating_; }
  // Paths saved with "add to the recently used files", most recent first.
  const std::vector<std::string>& RecentFiles() const { return recent_files_; }

  ApplicationWindow& Window() { return *window_; }
  const std::vector<std::unique_ptr<Workbook>>& AllWorkbooks() const { return workbooks_; }

 private:
  friend class Workbook;
  void RequireRunning() const;
  void WorkbookClosed(const Workbook& workbook);
  void AddRecentFile(const std::string& path);

  std::unique_ptr<ApplicationWindow> window_;
  std::vector<std::unique_ptr<Workbook>> workbooks_;
  Workbook* active_workbook_ = nullptr;
  desktop::ProtectedPaths protected_paths_;
  std::vector<std::string> recent_files_;
  int window_state_ = kWindowNormal;
  int enable_cancel_key_ = 1;
  int sheets_in_new_workbook_ = 3;
  bool visible_ = false;
  bool screen_updating_ = true;
  bool display_alerts_ = true;
  bool quit_ = false;
};

}  // namespace sheet
