/*
 * Turns the options and the finished RunState into the outputs beside the workbook. FilterOf gives
 * the filter that the run starts with, and ReportHeaderOf later describes that same filter.
 * WriteReportOutputs hands each format's writer as a callback to WriteOutputFile, along with the
 * destination, the output stream and the protected paths, so the formats differ only in their
 * writer and name.
 */
#include "src/driver/report_outputs.h"

#include <unistd.h>

#include <ctime>

#include "src/driver/output_file.h"
#include "src/driver/text_colour.h"
#include "src/report/html_report.h"
#include "src/report/json_rows.h"
#include "src/report/standard_output.h"

namespace driver {

report::ReportFilter FilterOf(const CommandLineOptions& options) {
  return {options.dimensions,
          options.ignore ? report::SplitNameList(*options.ignore) : std::vector<std::string>{}};
}

report::ReportHeader ReportHeaderOf(const RunState& run, const std::string& created) {
  return {ReportTitle(run), run.OriginalSpec, run.ModifiedSpec, created,
          report::FilterNote(run.filter)};
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // A text such as "2024-05-01 14:03 +0200" takes 22 characters and its end, within the 32 here.
  // It stays empty when the local time cannot be had.
  char text[32] = "";
  if (localtime_r(&now, &local) == nullptr) return text;
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M %z", &local);
  return text;
}

report::TextReportStyle TextStyleFor(const CommandLineOptions& options, const std::string& path) {
  // Both conditions are needed: a terminal on standard output means nothing for a text that goes
  // to a file.
  const bool to_terminal = report::NamesStandardOutput(path) && isatty(STDOUT_FILENO);
  return {true, ColourTheText(options.color, to_terminal), to_terminal};
}

std::optional<std::string> WriteReportOutputs(const RunState& run,
                                              const CommandLineOptions& options,
                                              const report::ReportHeader& header, std::ostream& out,
                                              const desktop::ProtectedPaths& protected_paths) {
  // The caller must have made sure that kept_rows is set, as WriteBesideTheReport does.
  const report::KeptRows& rows = *run.kept_rows;
  if (options.json) {
    if (std::optional<std::string> failure = WriteOutputFile(
            "the JSON rows", *options.json, out,
            [&](const report::TextWriter& write) { return report::WriteJsonRows(rows, write); },
            protected_paths)) {
      return failure;
    }
  }
  if (options.text) {
    const report::TextReportStyle style = TextStyleFor(options, *options.text);
    if (std::optional<std::string> failure = WriteOutputFile(
            "the text report", *options.text, out,
            [&](const report::TextWriter& write) {
              return report::WriteTextReport(rows, header, style, write);
            },
            protected_paths)) {
      // What was written before stays: if the text fails, the JSON rows are there and the page is
      // not tried.
      return failure;
    }
  }
  if (options.html) {
    return WriteOutputFile(
        "the HTML report", *options.html, out,
        [&](const report::TextWriter& write) {
          return report::WriteHtmlReport(rows, run.change_summary, header, write);
        },
        protected_paths);
  }
  return std::nullopt;
}

bool StandardOutputCarriesData(const CommandLineOptions& options) {
  for (const std::optional<std::string>& path :
       {options.OutputPath, options.json, options.text, options.html}) {
    if (path && report::NamesStandardOutput(*path)) return true;
  }
  return false;
}

}  // namespace driver
