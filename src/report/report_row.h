// One row of the report, written at the spreadsheet's active cell: the row
// label in the first cell, the text in the cell to its right.
#pragma once

#include <string_view>

#include "src/run/change_entry.h"
#include "src/run/run_state.h"

namespace report {

// Writes the label and the entry's text, hands the row to the run's report
// rows, and moves the active cell one row down. Throws sheet::SheetError
// when the spreadsheet fails or is not running.
void WriteReportRow(run::RunState& run, std::string_view label, const run::ChangeEntry& entry);

}  // namespace report
