// The row limit of the report, which stops both passes.
#pragma once

#include "src/run/run_state.h"

namespace compare {

// Step 1 of every walk step: whether the active row has passed the limit.
// Rows are written only at or below the active cell, so once it has, every
// later step of either walk refuses too. The first refusal cuts the report
// (CutReport).
// Throws sheet::SheetError when the spreadsheet is not running.
bool RowLimitPassed(run::RunState& run);

}  // namespace compare
