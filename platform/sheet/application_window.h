// The window of the spreadsheet application.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sheet {

class Application;
class Workbook;

// The application's window: the report window when a display is available,
// nothing in a batch run. This base class is the headless window: it never
// blocks and never asks.
class ApplicationWindow {
 public:
  virtual ~ApplicationWindow() = default;
  // The application that the window belongs to, told once, before any other
  // call; the window's own commands (a menu's Save As) go through it.
  virtual void Attach(Application& /*application*/) {}
  virtual void SetState(int /*window_state*/) {}
  virtual void SetVisible(bool /*visible*/) {}
  virtual void BringToFront() {}
  // The Save As dialog: the path the user chose, or none when cancelled. The
  // dialog does not ask about an existing file: the application asks
  // (ConfirmReplace) once it knows the name is one it may save under.
  virtual std::optional<std::string> AskSaveAsPath(const std::string& /*proposed_name*/) {
    return std::nullopt;
  }
  // A save chosen in the Save As dialog failed; the dialog is shown again.
  virtual void ShowSaveError(const std::string& /*message*/) {}
  // Writes the file of a save (`write`, which reads the workbook only): the
  // report window runs it on another thread while it shows that the report
  // is being saved, and stays responsive.
  virtual void WhileSaving(const std::function<void()>& write) { write(); }
  // A fact about the report that the user must not miss (it was cut short),
  // shown for as long as the window lives.
  virtual void Announce(const std::string& /*text*/) {}
  // Whether an existing file may be replaced (asked after the Save As
  // dialog, and otherwise only while alerts are on).
  virtual bool ConfirmReplace(const std::string& /*path*/) { return false; }
  // The workbook's contents changed (new rows, sheets, names); called after
  // every change while screen updating is on, on whichever thread made it, so
  // a window coalesces redraws and reads the workbook only on its own thread.
  virtual void WorkbookChanged(const Workbook& /*workbook*/) {}
  // Returns once the user has closed the window: the application lives in
  // this process, so the process stays while its window is open.
  virtual void WaitUntilClosed() {}
};

}  // namespace sheet
