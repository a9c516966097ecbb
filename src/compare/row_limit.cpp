#include "src/compare/row_limit.h"

#include "platform/sheet/spreadsheet.h"
#include "src/compare/change_row.h"
#include "src/compare/change_texts.h"
#include "src/compare/outline_walk.h"

namespace compare {

bool RowLimitPassed(driver::RunState& run) {
  if (!run.SpreadsheetApp) throw sheet::SheetError("the spreadsheet application is not running");
  if (run.SpreadsheetApp->ActiveCell().Row() <= kLastVisitedRow) return false;
  if (!run.RowLimitReached) {
    run.RowLimitReached = true;
    WriteChangeRow(run, "", kReportTruncatedText);
  }
  return true;
}

}  // namespace compare
