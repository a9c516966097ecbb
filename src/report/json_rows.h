// The report's rows for scripts: one JSON object per line, in report order,
// with the row's sheet, its two cells as they hold them (member, change),
// and the change's fields (kind, and property, old and new where it has
// them).
#pragma once

#include <string>

#include "src/run/report_rows.h"

namespace report {

// One row of `rows` as its line, line feed included.
std::string JsonRowLine(const run::ReportRows& rows, const run::ReportRows::Row& row);

}  // namespace report
