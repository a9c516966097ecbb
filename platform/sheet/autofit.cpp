// The file format stores column widths and row heights but no rule to derive
// them, and libxlsxwriter has none either: they are measured here.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"
#include "platform/unicode/characters.h"

namespace sheet {
namespace {

std::size_t LongestLineColumns(std::string_view text) {
  std::size_t longest = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    longest = std::max(longest, unicode::DisplayColumns(text.substr(start, end - start)));
    start = end + 1;
  }
  return longest;
}

std::size_t LineCount(std::string_view text) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

void Worksheet::AutoFitColumns() {
  RequireOpen();
  std::vector<std::optional<std::size_t>> longest(LastUsedColumn());
  for (const auto& cells : rows_) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
      if (cells[column].empty()) continue;
      longest[column] = std::max(longest[column].value_or(0), LongestLineColumns(cells[column]));
    }
  }
  if (column_widths_.size() < longest.size()) column_widths_.resize(longest.size());
  for (std::size_t column = 0; column < longest.size(); ++column) {
    if (!longest[column]) continue;
    column_widths_[column] =
        std::min(kMaxColumnWidth, static_cast<double>(*longest[column]) + kAutoFitMargin);
  }
  workbook_->NotifyChanged();
}

void Worksheet::AutoFitRows() {
  RequireOpen();
  row_heights_.assign(rows_.size(), std::nullopt);
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    std::size_t lines = 0;
    for (const auto& text : rows_[row]) {
      if (!text.empty()) lines = std::max(lines, LineCount(text));
    }
    if (lines > 0) {
      row_heights_[row] = std::min(kMaxRowHeight, static_cast<double>(lines) * kPointsPerLine);
    }
  }
  workbook_->NotifyChanged();
}

}  // namespace sheet
