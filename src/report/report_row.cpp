#include "src/report/report_row.h"

#include <string>

#include "src/report/cell_text_fit.h"
#include "src/report/running_spreadsheet.h"
#include "src/report/value_recognition.h"

namespace report {
namespace {

constexpr char kTextPrefix = '\'';

// A label that would become a value gets the text prefix; so does one that
// begins with an apostrophe, which the cell would otherwise take for the
// prefix and drop. The prefix is not stored, but it is kept out of the
// label's share of the cell all the same.
std::string LabelEntry(std::string_view label) {
  if (!ReadsAsValue(label) && !label.starts_with(kTextPrefix)) return FitToCell(label);
  return kTextPrefix + FitToCell(label, sheet::kMaxCellCharacters - 1);
}

// Carriage-return-line-feed pairs go (the lines of such a text are joined),
// then each tab becomes four spaces. A line feed on its own stays: it
// separates the lines of a change text.
std::string CleanedText(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (size_t position = 0; position < text.size(); ++position) {
    const char c = text[position];
    if (c == '\r' && position + 1 < text.size() && text[position + 1] == '\n') {
      ++position;
    } else if (c == '\t') {
      cleaned.append(4, ' ');
    } else {
      cleaned.push_back(c);
    }
  }
  return cleaned;
}

}  // namespace

void WriteReportRow(run::RunState& run, std::string_view label, const run::ChangeEntry& entry) {
  sheet::Cell label_cell = RunningApplication(run).ActiveCell();
  label_cell.SetValue(LabelEntry(label));
  label_cell.Offset(0, 1).SetValue(FitToCell(CleanedText(entry.text)));
  run.report_rows.Add(label_cell, entry);
  label_cell.Offset(1, 0).Activate();
}

}  // namespace report
