#include "src/compare/row_limit.h"

#include "src/compare/change_row.h"
#include "src/compare/change_texts.h"
#include "src/compare/outline_walk.h"
#include "src/report/running_spreadsheet.h"

namespace compare {

bool RowLimitPassed(run::RunState& run) {
  if (report::RunningApplication(run).ActiveCell().Row() <= kLastVisitedRow) return false;
  if (!run.row_limit_reached) {
    run.row_limit_reached = true;
    WriteChangeRow(run, "", kReportTruncatedText);
  }
  return true;
}

}  // namespace compare
