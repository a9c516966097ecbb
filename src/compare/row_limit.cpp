#include "src/compare/row_limit.h"

#include "src/compare/change_row.h"
#include "src/compare/outline_walk.h"
#include "src/report/running_spreadsheet.h"

namespace compare {

bool RowLimitPassed(run::RunState& run) {
  if (report::RunningApplication(run).ActiveCell().Row() <= kLastVisitedRow) return false;
  CutReport(run);
  return true;
}

}  // namespace compare
