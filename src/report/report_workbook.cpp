/*
 * Runs the spreadsheet side of a report from start to end: StartReportApplication, then
 * CreateReportWorkbook, then, once the rows are written, FinishReport. Nearly every step runs in
 * its own SkipOnSheetError, so a failed step leaves the later ones to run. The caller owns the
 * application and holds a plain pointer to the workbook, which lives no longer than the
 * application does. FinishReport either offers the workbook for saving or, in a batch run, saves
 * it, quits and clears both; only the batch run returns a failure text.
 */
#include "src/report/report_workbook.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/desktop/product_identity.h"
#include "src/common/screen.h"
#include "src/report/running_spreadsheet.h"
#include "src/report/save_proposal.h"
#include "src/report/standard_output.h"

namespace report {
namespace {

// Access mode 1: the workbook's access stays as it is.
constexpr int kAccessModeUnchanged = 1;
// How the interrupt key acts: while the report is built, it raises an error
// that the run handles; once it is finished, it interrupts the program.
constexpr int kCancelKeyRaisesAnError = 2;
constexpr int kCancelKeyInterrupts = 1;

// Spreadsheet failures in the report's lifecycle end only the step they
// happen in; the next step runs.
template <class Step>
void SkipOnSheetError(Step&& step) {
  // Only SheetError stops here; any other exception goes on to the caller. What a step had set
  // before it threw stays set.
  try {
    step();
  } catch (const sheet::SheetError&) {
  }
}

// The spreadsheet's message names the path too; the run's message names it
// once.
std::string FailureCause(std::string_view message, const std::string& path) {
  // Either wording may open the message, depending on how the workbook was saved. With the path
  // "r.xlsx", the message "Cannot write the workbook to r.xlsx: disk full" is cut to "disk full";
  // a message that opens otherwise is kept whole.
  for (const std::string& named : {"Cannot save the workbook as \"" + path + "\": ",
                                   "Cannot write the workbook to " + path + ": "}) {
    if (message.starts_with(named)) message.remove_prefix(named.size());
  }
  return std::string(message);
}

void OfferForSaving(sheet::Application* application_pointer, const std::string& modified_spec) {
  SkipOnSheetError([&] {
    sheet::Application& application = RunningApplication(application_pointer);
    // StartReportApplication minimized the window. One that is no longer minimized keeps its
    // state.
    if (application.WindowState() == sheet::kWindowMinimized) {
      application.SetWindowState(sheet::kWindowNormal);
    }
  });
  SkipOnSheetError([&] { RunningApplication(application_pointer).ActivateActiveWindow(); });
  SkipOnSheetError([&] {
    RunningApplication(application_pointer).ShowSaveAsDialog(ProposedReportPath(modified_spec));
  });
}

// A batch run whose report cannot be saved has failed, and says why. The
// workbook is closed and the application quits all the same.
std::optional<std::string> SaveAndQuit(std::unique_ptr<sheet::Application>& application,
                                       sheet::Workbook*& workbook, const std::string& path) {
  // Set by the branches below instead of returned at once, so that closing and quitting follow a
  // failed save too.
  std::optional<std::string> failure;
  SkipOnSheetError([&] { RunningApplication(application.get()).SetDisplayAlerts(false); });
  if (path.empty()) {
    failure = "cannot save the report: no output path was given (option -o)";
  } else if (NamesStandardOutput(path)) {
    // Caught here and not by SkipOnSheetError, because the message has to reach the caller.
    try {
      OpenReportWorkbook(workbook).SaveToStream(STDOUT_FILENO, "standard output");
    } catch (const sheet::SheetError& error) {
      failure = "cannot write the report to standard output: " +
                FailureCause(error.what(), "standard output");
    }
  } else {
    try {
      OpenReportWorkbook(workbook).SaveAs(path, kAccessModeUnchanged, true);
    } catch (const sheet::SheetError& error) {
      failure = "cannot save the report to \"" + path + "\": " + FailureCause(error.what(), path);
    }
  }
  SkipOnSheetError([&] { OpenReportWorkbook(workbook).Close(); });
  SkipOnSheetError([&] { RunningApplication(application.get()).SetDisplayAlerts(true); });
  SkipOnSheetError([&] { RunningApplication(application.get()).Quit(); });
  // The workbook and its sheets go with the application.
  workbook = nullptr;
  // Both parameters are references to the caller's variables, so the caller is left with two null
  // pointers and none to a destroyed workbook.
  application.reset();
  return failure;
}

}  // namespace

std::unique_ptr<sheet::Application> StartReportApplication(
    std::unique_ptr<sheet::ApplicationWindow> window) {
  // Stays null when the constructor throws, and is then returned as null.
  std::unique_ptr<sheet::Application> application;
  SkipOnSheetError([&] { application = std::make_unique<sheet::Application>(std::move(window)); });
  // Minimized before it is made visible, so that the window does not open at its normal size
  // first.
  SkipOnSheetError(
      [&] { RunningApplication(application.get()).SetWindowState(sheet::kWindowMinimized); });
  SkipOnSheetError([&] { RunningApplication(application.get()).SetVisible(true); });
  SkipOnSheetError(
      [&] { RunningApplication(application.get()).SetEnableCancelKey(kCancelKeyRaisesAnError); });
  common::CurrentScreen().ProcessPendingEvents();
  return application;
}
sheet::Workbook* CreateReportWorkbook(sheet::Application* application, const std::string& title,
                                      std::string_view filter_note) {
  const auto with_application = [&](auto&& step) {
    SkipOnSheetError([&] { step(RunningApplication(application)); });
  };
  // Restored only when they could be read.
  std::optional<bool> display_alerts;
  std::optional<int> sheets_in_new_workbook;
  sheet::Workbook* workbook = nullptr;
  with_application([&](sheet::Application& app) {
    // Read before it is changed: if the reading throws, the setting is left alone and there is
    // nothing to restore.
    display_alerts = app.DisplayAlerts();
    app.SetDisplayAlerts(false);
  });
  with_application([&](sheet::Application& app) {
    sheets_in_new_workbook = app.SheetsInNewWorkbook();
    // The new workbook is to have a single sheet. The setting belongs to the application, so it is
    // put back right after the workbook is added, even when adding failed.
    app.SetSheetsInNewWorkbook(1);
  });
  with_application([&](sheet::Application& app) { workbook = &app.AddWorkbook(); });
  with_application([&](sheet::Application& app) {
    if (sheets_in_new_workbook) app.SetSheetsInNewWorkbook(*sheets_in_new_workbook);
  });
  std::string comments = "Created with " + std::string(desktop::kExecutableName);
  if (!filter_note.empty()) comments += "; filtered: " + std::string(filter_note);
  // Each property is a step of its own, so one that is refused does not keep the others from being
  // set. The pairs hold views, so comments has to outlive the loop.
  for (const auto& [property, value] :
       {std::pair<std::string_view, std::string_view>{"Title", title},
        {"Author", "Orlesk"},
        {"Company", "Fenmarrow"},
        {"Comments", comments}}) {
    // Named copies: clang 14 cannot capture a structured binding.
    SkipOnSheetError([&, property = property, value = value] {
      // Ends just this step, as SkipOnSheetError catches it at once; without a workbook the
      // function goes on to restore the alerts and returns null.
      if (!workbook) throw sheet::SheetError("there is no report workbook");
      workbook->SetBuiltinDocumentProperty(property, value);
    });
  }
  with_application([&](sheet::Application& app) {
    if (display_alerts) app.SetDisplayAlerts(*display_alerts);
  });
  return workbook;
}

std::optional<std::string> FinishReport(std::unique_ptr<sheet::Application>& application,
                                        sheet::Workbook*& workbook,
                                        const ReportDestination& destination) {
  // Done before the save, so that the first sheet is the active one by then.
  SkipOnSheetError([&] { OpenReportWorkbook(workbook).GetSheets().Item(1).Activate(); });
  SkipOnSheetError([&] { RunningApplication(application.get()).SetScreenUpdating(true); });
  SkipOnSheetError(
      [&] { RunningApplication(application.get()).SetEnableCancelKey(kCancelKeyInterrupts); });
  std::optional<std::string> failure;
  if (destination.interactive) {
    OfferForSaving(application.get(), destination.modified_spec);
  } else {
    failure = SaveAndQuit(application, workbook, destination.output_path);
  }
  // Null after a batch run, which has quit the application; after an interactive one the window
  // stays open with the report.
  if (application) {
    SkipOnSheetError([&] { application->SetWindowState(sheet::kWindowMaximized); });
  }
  return failure;
}

}  // namespace report
