// The report as one self-contained web page: its styles and its script
// inline, nothing fetched (its content security policy lets nothing be). A
// header names both outlines, when they were compared and what the report
// leaves out; a summary table counts the changes by sheet and kind, each
// sheet linking to its section; then a section per sheet with its rows, each
// row's kind set off by its colour and by its words, long values wrapped. A
// search box filters the rows; with scripts off it is hidden, and every row
// is shown. "?search=TEXT" after the page's address fills the box.
#pragma once

#include "src/report/change_summary.h"
#include "src/report/kept_rows.h"
#include "src/report/report_header.h"

namespace report {

bool WriteHtmlReport(const KeptRows& rows, const ChangeSummary& summary, const ReportHeader& header,
                     const TextWriter& write);

// `text` with what HTML reserves escaped, and every byte of it that is not
// well-formed UTF-8 shown as U+FFFD.
std::string HtmlEscaped(std::string_view text);

}  // namespace report
