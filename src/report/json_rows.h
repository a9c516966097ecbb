// The report's rows for scripts: one JSON object per line, in workbook order
// (sheet by sheet, each from its top), with the row's sheet, its two cells as
// the workbook holds them (member, change), and the change's fields (kind,
// and property, old and new where it has them).
#pragma once

#include <string>
#include <string_view>

#include "src/report/kept_rows.h"

namespace report {

// One row's line, line feed included.
std::string JsonRowLine(std::string_view sheet_name, const KeptRow& row);

// Each line in workbook order, until `write` fails; whether every line was
// written.
bool WriteJsonRows(const KeptRows& rows, const TextWriter& write);

}  // namespace report
