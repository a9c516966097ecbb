// The summary of the report's changes: one line per sheet and kind of change
// with its count, tab-separated (sheet, kind, count), sheets in workbook
// order and kinds in the order they first appear on the sheet; then the
// line "Total", an empty field and the number of changes. Rows that report
// no change are not counted.
#pragma once

#include <ostream>

#include "src/run/report_rows.h"

namespace report {

void WriteChangeSummary(const run::ReportRows& rows, std::ostream& out);

}  // namespace report
