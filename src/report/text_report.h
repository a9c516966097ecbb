// The report as text for a person: sheet by sheet under a heading line
// ("== Accounts"), one change a block: the member on a line of its own, then
// the change's first line indented by four blanks and its further lines (the
// old and the new value) by eight, as in
//   == Accounts
//   Freight
//       Moved
//           Old Parent: "Cost of Sales"
//           New Parent: "Operating Expenses"
// Both cells are as the workbook holds them; the row that says the report was
// cut short has no member, so it has no member line.
#pragma once

#include "src/report/kept_rows.h"
#include "src/report/report_header.h"

namespace report {

struct TextReportStyle {
  // The title line above the sheets; a header of the caller's takes its
  // place when it is left out.
  bool title = true;
  // Coloured as git colours a diff: deleted red, added green, the rest of
  // the changes yellow, the old values red and the new ones green, headings
  // bold.
  bool colour = false;
  // For a terminal: the control characters of the outlines' texts are shown
  // as ^X, so that none of them acts on the terminal.
  bool show_control_characters = false;
};

bool WriteTextReport(const KeptRows& rows, const ReportHeader& header, const TextReportStyle& style,
                     const TextWriter& write);

}  // namespace report
