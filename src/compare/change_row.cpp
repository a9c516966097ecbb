/*
 * Compares old and new property values and writes a row for each difference at the active cell of
 * the running spreadsheet. Both kinds of comparison end in WriteChangeRow, which checks the row
 * limit before it writes. Once the limit is passed, CutReport closes the report with a last row,
 * and the sheet name it stores in the run keeps that from happening twice.
 */
#include "src/compare/change_row.h"

#include "src/common/text.h"
#include "src/compare/change_entries.h"
#include "src/report/report_row.h"
#include "src/report/running_spreadsheet.h"

namespace compare {

// The row itself is the report's: the sheet writer writes rows too, and the
// report does not depend on the engine.
void WriteChangeRow(run::RunState& run, std::string_view row_label, const run::ChangeEntry& entry) {
  if (report::RunningApplication(run).ActiveCell().Row() > kLastChangeRow) {
    CutReport(run);
    return;
  }
  report::WriteReportRow(run, row_label, entry);
}

void CutReport(run::RunState& run) {
  if (run.truncated_sheet) return;
  // Stored before the row is written, so that a later call returns early. The row goes straight to
  // the report, because WriteChangeRow would refuse it at this position and come back here.
  run.truncated_sheet = report::OpenReportWorkbook(run).ActiveSheet().Name();
  report::WriteReportRow(run, "", ReportTruncatedEntry());
}

void CompareTextProperty(run::RunState& run, std::string_view row_label,
                         std::string_view property_label, std::string_view old_value,
                         std::string_view new_value) {
  // Two empty values fall through to the last test, where they are equal and give no row. A change
  // of letter case alone gives none either.
  if (old_value.empty() && !new_value.empty()) {
    WriteChangeRow(run, row_label, AddedValueEntry(property_label, new_value));
  } else if (!old_value.empty() && new_value.empty()) {
    WriteChangeRow(run, row_label, RemovedValueEntry(property_label, old_value));
  } else if (!common::EqualNoCase(old_value, new_value)) {
    WriteChangeRow(run, row_label, ChangedValueEntry(property_label, old_value, new_value));
  }
}

void CompareCodedProperty(run::RunState& run, std::string_view row_label,
                          std::string_view property_label, int16_t old_code, int16_t new_code,
                          std::span<const std::string_view> code_labels) {
  // The codes are compared, not their labels, so two different codes outside the table still give
  // a row, showing their numbers.
  if (old_code == new_code) return;
  WriteChangeRow(run, row_label,
                 ChangedValueEntry(property_label, CodeLabel(code_labels, old_code),
                                   CodeLabel(code_labels, new_code)));
}

void CompareCodedProperty(run::RunState& run, std::string_view row_label,
                          const CodedProperty& property, int16_t old_code, int16_t new_code) {
  CompareCodedProperty(run, row_label, property.label, old_code, new_code, property.code_labels);
}

}  // namespace compare
