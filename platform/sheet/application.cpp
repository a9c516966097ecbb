/*
 * Holds the application's settings, its workbooks and the choice of active workbook, and passes
 * visible effects on to the window. Public operations defined here first check that Quit has not
 * been called, then validate their input, and only then change state, so a refused call leaves the
 * settings as they were. The active workbook is a bare pointer into the owned list; adding a
 * workbook sets it and closing one moves it, and operations that need a workbook throw while it is
 * null.
 */
#include <string>

#include "platform/sheet/application.h"
#include "platform/unicode/ascii.h"

namespace sheet {
namespace {

// The only format saved is .xlsx, so the older extension is not offered.
std::string OfferedSaveName(const std::string& proposed_name) {
  constexpr std::string_view kOldExtension = ".xls";
  // The match ignores ASCII case and looks at the end only: "Q1.XLS" becomes "Q1.xlsx", while
  // "Q1.xlsx" ends in "xlsx" and passes unchanged.
  if (!unicode::EndsWithAsciiNoCase(proposed_name, kOldExtension)) return proposed_name;
  return proposed_name.substr(0, proposed_name.size() - kOldExtension.size()) + ".xlsx";
}

}  // namespace

Application::Application(std::unique_ptr<ApplicationWindow> window)
    : window_(window ? std::move(window) : std::make_unique<ApplicationWindow>()) {
  // Done in the body, when all members are initialised, so the window may already call back into
  // the application.
  window_->Attach(*this);
}

Application::~Application() = default;

void Application::RequireRunning() const {
  if (quit_) throw SheetError("The spreadsheet application has quit.");
}

int Application::WindowState() const {
  RequireRunning();
  return window_state_;
}

void Application::SetWindowState(int state) {
  RequireRunning();
  if (state != kWindowMinimized && state != kWindowNormal && state != kWindowMaximized) {
    throw SheetError("Unknown window state " + std::to_string(state) + ".");
  }
  window_state_ = state;
  window_->SetState(state);
}

void Application::SetVisible(bool visible) {
  RequireRunning();
  visible_ = visible;
  window_->SetVisible(visible);
}

void Application::SetEnableCancelKey(int mode) {
  RequireRunning();
  if (mode < 0 || mode > 2) {
    throw SheetError("Unknown cancel key mode " + std::to_string(mode) + " (0 to 2).");
  }
  enable_cancel_key_ = mode;
}

void Application::SetScreenUpdating(bool updating) {
  RequireRunning();
  screen_updating_ = updating;
  // Changes made while updating was off are shown by this one notification.
  if (updating && active_workbook_) window_->WorkbookChanged(*active_workbook_);
}

bool Application::DisplayAlerts() const {
  RequireRunning();
  return display_alerts_;
}

void Application::SetDisplayAlerts(bool display) {
  RequireRunning();
  display_alerts_ = display;
}

int Application::SheetsInNewWorkbook() const {
  RequireRunning();
  return sheets_in_new_workbook_;
}

void Application::SetSheetsInNewWorkbook(int count) {
  RequireRunning();
  if (count < 1 || count > 255) {
    throw SheetError("A new workbook can have 1 to 255 sheets, not " + std::to_string(count) + ".");
  }
  sheets_in_new_workbook_ = count;
}

Workbook& Application::AddWorkbook() {
  RequireRunning();
  // The list holds pointers, so the returned reference stays valid when later additions make the
  // vector grow.
  Workbook& added =
      *workbooks_.emplace_back(std::make_unique<Workbook>(*this, sheets_in_new_workbook_));
  active_workbook_ = &added;
  added.NotifyChanged();
  return added;
}

Cell Application::ActiveCell() {
  RequireRunning();
  if (!active_workbook_) throw SheetError("There is no active cell: no workbook is open.");
  return active_workbook_->ActiveSheet().ActiveCell();
}

void Application::ActivateActiveWindow() {
  RequireRunning();
  if (!active_workbook_) throw SheetError("There is no active window: no workbook is open.");
  window_->BringToFront();
}

void Application::ShowSaveAsDialog(const std::string& proposed_name) {
  RequireRunning();
  if (!active_workbook_) throw SheetError("There is no workbook to save.");
  std::string proposal = OfferedSaveName(proposed_name);
  // Ends on a successful save or a cancelled dialog. After a failure the user's own choice, not
  // the first proposal, is offered again; a declined replacement shows no error, since the user
  // made that decision.
  while (const auto chosen = window_->AskSaveAsPath(proposal)) {
    try {
      active_workbook_->Save(*chosen, Workbook::Replacing::kAsk);
      AddRecentFile(active_workbook_->FullName());
      return;
    } catch (const ReplaceDeclined&) {
      proposal = *chosen;
    } catch (const SheetError& error) {
      window_->ShowSaveError(error.what());
      proposal = *chosen;
    }
  }
}

void Application::ProtectFiles(std::vector<std::string> paths) {
  RequireRunning();
  protected_paths_.files = std::move(paths);
}

void Application::ProtectFolder(std::string folder) {
  RequireRunning();
  protected_paths_.folder = std::move(folder);
}

void Application::Quit() {
  RequireRunning();
  quit_ = true;
  window_->SetVisible(false);
}

// The workbook must already report IsClosed, or the loop could pick it again. With no early exit,
// the last open one in order of creation wins: of A, B and C, closing an active C activates B. If
// none is open, the pointer stays null.
void Application::WorkbookClosed(const Workbook& workbook) {
  if (active_workbook_ != &workbook) return;
  active_workbook_ = nullptr;
  for (const auto& open : workbooks_) {
    if (!open->IsClosed()) active_workbook_ = open.get();
  }
}

void Application::AddRecentFile(const std::string& path) {
  // Removing the path first keeps entries unique: saving c again turns a, b, c into c, a, b.
  std::erase(recent_files_, path);
  recent_files_.insert(recent_files_.begin(), path);
}

}  // namespace sheet
