#include "src/report/running_spreadsheet.h"

namespace report {

sheet::Application& RunningApplication(sheet::Application* application) {
  if (!application) throw sheet::SheetError("the spreadsheet application is not running");
  return *application;
}

sheet::Application& RunningApplication(run::RunState& run) {
  return RunningApplication(run.SpreadsheetApp.get());
}

sheet::Workbook& OpenReportWorkbook(run::RunState& run) {
  if (!run.ReportWorkbook) throw sheet::SheetError("there is no report workbook");
  return *run.ReportWorkbook;
}

}  // namespace report
