// The file format stores column widths, row heights and which cells wrap
// but no rule to derive them, and libxlsxwriter has none either: they are
// measured here.
#include <algorithm>
#include <cstddef>
#include <optional>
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

// Characters that a line of a column shows: its width less the margin that
// AutoFit leaves; none for a column whose width is not set.
std::optional<std::size_t> ColumnsShown(const std::optional<double>& width) {
  if (!width) return std::nullopt;
  return static_cast<std::size_t>(std::max(1.0, *width - kAutoFitMargin));
}

// The lines `line` (without a line feed) takes wrapped at `columns`, as a
// spreadsheet wraps: at blanks, and within a word only where the word alone
// is wider than the line.
std::size_t WrappedLineCount(std::string_view line, std::size_t columns) {
  // No character takes more columns than its UTF-8 bytes: the common short
  // line needs no measuring.
  if (line.size() <= columns) return 1;
  std::size_t lines = 1;
  std::size_t used = 0;
  for (std::size_t start = 0; start < line.size();) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    std::size_t word = unicode::DisplayColumns(line.substr(start, end - start));
    if (used > 0 && used + 1 + word > columns) {
      ++lines;
      used = 0;
    } else if (used > 0) {
      ++used;
    }
    if (used + word > columns) {
      word -= columns - used;
      lines += (word + columns - 1) / columns;
      used = word % columns == 0 ? columns : word % columns;
    } else {
      used += word;
    }
    start = end + 1;
  }
  return lines;
}

// The lines a cell's text takes in a column that shows `columns`.
std::size_t CellLineCount(std::string_view text, std::optional<std::size_t> columns) {
  std::size_t lines = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines += columns ? WrappedLineCount(text.substr(start, end - start), *columns) : 1;
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool Worksheet::WrapsText(int row, int column) const {
  const std::string* text = CellText(row, column);
  if (text == nullptr) return false;
  if (text->find('\n') != std::string::npos) return true;
  const std::optional<std::size_t> columns = ColumnsShown(ColumnWidth(column));
  return columns && text->size() > *columns && unicode::DisplayColumns(*text) > *columns;
}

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
  std::vector<std::optional<std::size_t>> shown;
  for (int column = 1; column <= LastUsedColumn(); ++column) {
    shown.push_back(ColumnsShown(ColumnWidth(column)));
  }
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    std::size_t lines = 0;
    for (std::size_t column = 0; column < rows_[row].size(); ++column) {
      const std::string& text = rows_[row][column];
      if (!text.empty()) lines = std::max(lines, CellLineCount(text, shown[column]));
    }
    if (lines > 0) {
      row_heights_[row] = std::min(kMaxRowHeight, static_cast<double>(lines) * kPointsPerLine);
    }
  }
  workbook_->NotifyChanged();
}

}  // namespace sheet
