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

// Spreadsheet failures in the report's lifecycle end only the step they
// happen in; the next step runs.
template <class Step>
void SkipOnSheetError(Step&& step) {
  try {
    step();
  } catch (const sheet::SheetError&) {
  }
}

// The spreadsheet's message names the path too; the run's message names it
// once.
std::string FailureCause(std::string_view message, const std::string& path) {
  for (const std::string& named : {"Cannot save the workbook as \"" + path + "\": ",
                                   "Cannot write the workbook to " + path + ": "}) {
    if (message.starts_with(named)) message.remove_prefix(named.size());
  }
  return std::string(message);
}

void OfferForSaving(run::RunState& run) {
  SkipOnSheetError([&] {
    sheet::Application& application = RunningApplication(run);
    if (application.WindowState() == sheet::kWindowMinimized) {
      application.SetWindowState(sheet::kWindowNormal);
    }
  });
  SkipOnSheetError([&] { RunningApplication(run).ActivateActiveWindow(); });
  SkipOnSheetError(
      [&] { RunningApplication(run).ShowSaveAsDialog(ProposedReportPath(run.ModifiedSpec)); });
}

// A batch run whose report cannot be saved has failed, and says why. The
// workbook is closed and the application quits all the same.
void SaveAndQuit(run::RunState& run) {
  SkipOnSheetError([&] { RunningApplication(run).SetDisplayAlerts(false); });
  if (run.OutputPath.empty()) {
    run::RecordFailure(run, "cannot save the report: no output path was given (option -o)");
  } else if (NamesStandardOutput(run.OutputPath)) {
    try {
      OpenReportWorkbook(run).SaveToStream(STDOUT_FILENO, "standard output");
    } catch (const sheet::SheetError& error) {
      run::RecordFailure(run, "cannot write the report to standard output: " +
                                  FailureCause(error.what(), "standard output"));
    }
  } else {
    try {
      OpenReportWorkbook(run).SaveAs(run.OutputPath, kAccessModeUnchanged, true);
    } catch (const sheet::SheetError& error) {
      run::RecordFailure(run, "cannot save the report to \"" + run.OutputPath +
                                  "\": " + FailureCause(error.what(), run.OutputPath));
    }
  }
  SkipOnSheetError([&] { OpenReportWorkbook(run).Close(); });
  SkipOnSheetError([&] { RunningApplication(run).SetDisplayAlerts(true); });
  SkipOnSheetError([&] { RunningApplication(run).Quit(); });
  // The workbook and its sheets go with the application.
  run.ReportSheet = nullptr;
  run.ReportWorkbook = nullptr;
  run.sheet_writer = {};
  run.SpreadsheetApp.reset();
}

}  // namespace

void StartReportApplication(run::RunState& run, std::unique_ptr<sheet::ApplicationWindow> window) {
  SkipOnSheetError(
      [&] { run.SpreadsheetApp = std::make_unique<sheet::Application>(std::move(window)); });
  SkipOnSheetError([&] { RunningApplication(run).SetWindowState(sheet::kWindowMinimized); });
  SkipOnSheetError([&] { RunningApplication(run).SetVisible(true); });
  SkipOnSheetError([&] { RunningApplication(run).SetEnableCancelKey(2); });
  common::CurrentScreen().ProcessPendingEvents();
}

sheet::Workbook* CreateReportWorkbook(sheet::Application* application, const std::string& title) {
  const auto with_application = [&](auto&& step) {
    SkipOnSheetError([&] { step(RunningApplication(application)); });
  };
  // Restored only when they could be read.
  std::optional<bool> display_alerts;
  std::optional<int> sheets_in_new_workbook;
  sheet::Workbook* workbook = nullptr;
  with_application([&](sheet::Application& app) {
    display_alerts = app.DisplayAlerts();
    app.SetDisplayAlerts(false);
  });
  with_application([&](sheet::Application& app) {
    sheets_in_new_workbook = app.SheetsInNewWorkbook();
    app.SetSheetsInNewWorkbook(1);
  });
  with_application([&](sheet::Application& app) { workbook = &app.AddWorkbook(); });
  with_application([&](sheet::Application& app) {
    if (sheets_in_new_workbook) app.SetSheetsInNewWorkbook(*sheets_in_new_workbook);
  });
  const std::string comments = "Created with " + std::string(desktop::kExecutableName);
  for (const auto& [property, value] :
       {std::pair<std::string_view, std::string_view>{"Title", title},
        {"Author", "Orlesk"},
        {"Company", "Fenmarrow"},
        {"Comments", comments}}) {
    // Named copies: clang 14 cannot capture a structured binding.
    SkipOnSheetError([&, property = property, value = value] {
      if (!workbook) throw sheet::SheetError("there is no report workbook");
      workbook->SetBuiltinDocumentProperty(property, value);
    });
  }
  with_application([&](sheet::Application& app) {
    if (display_alerts) app.SetDisplayAlerts(*display_alerts);
  });
  return workbook;
}

void FinishReport(run::RunState& run) {
  SkipOnSheetError([&] { OpenReportWorkbook(run).GetSheets().Item(1).Activate(); });
  SkipOnSheetError([&] { RunningApplication(run).SetScreenUpdating(true); });
  SkipOnSheetError([&] { RunningApplication(run).SetEnableCancelKey(1); });
  if (run.Interactive) {
    OfferForSaving(run);
  } else {
    SaveAndQuit(run);
  }
  if (run.SpreadsheetApp) {
    SkipOnSheetError([&] { run.SpreadsheetApp->SetWindowState(sheet::kWindowMaximized); });
  }
}

}  // namespace report
