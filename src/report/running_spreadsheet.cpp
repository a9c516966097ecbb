#include "src/report/running_spreadsheet.h"

namespace report {

sheet::Application& RunningApplication(run::RunState& run) {
  if (!run.SpreadsheetApp) throw sheet::SheetError("the spreadsheet application is not running");
  return *run.SpreadsheetApp;
}

sheet::Workbook& OpenReportWorkbook(run::RunState& run) {
  if (!run.ReportWorkbook) throw sheet::SheetError("there is no report workbook");
  return *run.ReportWorkbook;
}

}  // namespace report
