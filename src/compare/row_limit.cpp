#include "src/compare/row_limit.h"

namespace compare {

bool RowLimitPassed(ChangeSink& sink) {
  // The next row is the one after those the sheet holds.
  if (sink.RowsInSheet() < kLastVisitedRow) return false;
  sink.CutReport();
  return true;
}

}  // namespace compare
