// One row of the report, written at the spreadsheet's active cell: the row
// label in the first cell, the text in the cell to its right.
#pragma once

#include <string_view>

#include "src/run/run_state.h"

namespace report {

// Writes the row and moves the active cell one row down. Throws
// sheet::SheetError when the spreadsheet fails or is not running.
void WriteReportRow(run::RunState& run, std::string_view label, std::string_view text);

}  // namespace report
