// What a batch run writes beside the workbook once the report is finished:
// the JSON rows, the text and the HTML page, each where its option says,
// in that order; the first that cannot be written fails the run.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "src/driver/command_line.h"
#include "src/driver/run_state.h"
#include "src/report/report_header.h"
#include "src/report/text_report.h"

namespace driver {

// What the command line leaves out of the report.
report::ReportFilter FilterOf(const CommandLineOptions& options);

// The header of the text and the page: the run's outlines, its filter, and
// `created`, the time it began.
report::ReportHeader ReportHeaderOf(const RunState& run, const std::string& created);

// The local time now, as "2024-05-01 14:03 +0200".
std::string LocalTimeNow();

// How the text is written to `path`: coloured as --color says, and, on a
// terminal, with the outlines' control characters shown.
report::TextReportStyle TextStyleFor(const CommandLineOptions& options, const std::string& path);

// The failure line of the first output that could not be written; none when
// all were.
std::optional<std::string> WriteReportOutputs(const RunState& run,
                                              const CommandLineOptions& options,
                                              const report::ReportHeader& header, std::ostream& out,
                                              const desktop::ProtectedPaths& protected_paths);

// Whether one of the outputs takes standard output, which then carries
// nothing else.
bool StandardOutputCarriesData(const CommandLineOptions& options);

}  // namespace driver
