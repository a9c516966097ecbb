/*
 * Turns a null application or workbook pointer into a thrown sheet::SheetError, so that callers
 * can use the returned reference without a check.
 */
#include "src/report/running_spreadsheet.h"

namespace report {

sheet::Application& RunningApplication(sheet::Application* application) {
  if (!application) throw sheet::SheetError("the spreadsheet application is not running");
  return *application;
}

sheet::Workbook& OpenReportWorkbook(sheet::Workbook* workbook) {
  if (!workbook) throw sheet::SheetError("there is no report workbook");
  return *workbook;
}

}  // namespace report
