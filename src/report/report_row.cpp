#include "src/report/report_row.h"

#include "platform/sheet/spreadsheet.h"
#include "src/report/cell_text_fit.h"
#include "src/report/value_recognition.h"

namespace report {
namespace {

constexpr char kTextPrefix = '\'';

}  // namespace

std::string LabelEntry(std::string_view label) {
  if (!ReadsAsValue(label) && !label.starts_with(kTextPrefix)) return FitToCell(label);
  // The prefix is not stored, but it is kept out of the label's share of the
  // cell all the same.
  return kTextPrefix + FitToCell(label, sheet::kMaxCellCharacters - 1);
}

std::string ChangeTextEntry(std::string_view text) {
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
  return FitToCell(cleaned);
}

}  // namespace report
