/*
 * Stores the texts, widths and name of one sheet and passes changes on to its workbook. Texts lie
 * in rows_, which grows to the last used cell and is trimmed again when cells are emptied, so the
 * sizes of the vectors serve as the last used row and column. The setters first require an open
 * workbook, then check their arguments, store the value and have the workbook notify the window.
 * The name is also a key in the workbook's index, so the two must change together.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sheet/sheet_names.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"
#include "platform/unicode/case_fold.h"

namespace sheet {

// The folded name is made from name_, not from the parameter, which has been moved from by then;
// this needs name_ to stay declared before folded_name_. The workbook enters the sheet in its
// index itself.
Worksheet::Worksheet(Workbook& workbook, std::string name)
    : workbook_(&workbook), name_(std::move(name)), folded_name_(unicode::FoldCase(name_)) {}

void Worksheet::RequireOpen() const {
  workbook_->RequireOpen();
}

const std::string& Worksheet::Name() const {
  RequireOpen();
  return name_;
}

void Worksheet::SetName(std::string_view name) {
  RequireOpen();
  const auto refuse = [&](const std::string& rule) {
    throw SheetError("Cannot name the sheet \"" + std::string(name) + "\": " + rule + ".");
  };
  if (const auto problem = SheetNameProblem(name)) refuse(*problem);
  std::string folded = unicode::FoldCase(name);
  const Worksheet* other = workbook_->FindSheet(name);
  // Finding this very sheet is no clash, so "Data" can become "DATA".
  if (other != nullptr && other != this) {
    refuse("the workbook already has a sheet named \"" + other->name_ +
           "\" (letter case is ignored)");
  }
  // The index is updated while folded_name_ still holds the old key; set first, it would leave the
  // old entry behind.
  workbook_->RenameInIndex(*this, folded_name_, folded);
  name_ = name;
  folded_name_ = std::move(folded);
  workbook_->NotifyChanged();
}

void Worksheet::Activate() {
  RequireOpen();
  workbook_->active_sheet_ = this;
  workbook_->MakeActive();
}

Cell Worksheet::Cells(int row, int column) {
  RequireOpen();
  return Cell(*this, row, column);
}

Cell Worksheet::ActiveCell() {
  RequireOpen();
  return Cell(*this, active_row_, active_column_);
}

void Worksheet::SetVerticalAlignmentOfAllCells(int alignment) {
  RequireOpen();
  if (alignment != kAlignTop && alignment != kAlignCenter && alignment != kAlignBottom) {
    throw SheetError("Unknown vertical alignment " + std::to_string(alignment) + ".");
  }
  vertical_alignment_ = alignment;
  workbook_->NotifyChanged();
}

void Worksheet::SetColumnWidth(int column, double width) {
  RequireOpen();
  if (column < 1 || column > kMaxColumns) {
    throw SheetError("There is no column " + std::to_string(column) + " (columns 1 to " +
                     std::to_string(kMaxColumns) + ").");
  }
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (!(width >= 0 && width <= kMaxColumnWidth)) {
    throw SheetError("A column width must lie between 0 and 255 characters, not " +
                     std::to_string(width) + ".");
  }
  // Columns skipped over stay unset: with widths for two columns, setting column 5 leaves 3 and 4
  // at the default width.
  if (column_widths_.size() < static_cast<std::size_t>(column)) column_widths_.resize(column);
  column_widths_[column - 1] = width;
  workbook_->NotifyChanged();
}

int Worksheet::LastUsedRow() const {
  // Exact because SetCellText leaves no empty row at the end; empty rows further up count.
  return static_cast<int>(rows_.size());
}

int Worksheet::LastUsedColumn() const {
  std::size_t last = 0;
  for (const auto& row : rows_) last = std::max(last, row.size());
  return static_cast<int>(last);
}

int Worksheet::LastUsedColumnOfRow(int row) const {
  if (row < 1 || static_cast<std::size_t>(row) > rows_.size()) return 0;
  return static_cast<int>(rows_[row - 1].size());
}

// The pointer leads into the sheet's own storage, so it must not be kept across a change of the
// cells. A gap within a row gives null, just like a cell outside the used range.
const std::string* Worksheet::CellText(int row, int column) const {
  if (row < 1 || column < 1 || static_cast<std::size_t>(row) > rows_.size()) return nullptr;
  const auto& cells = rows_[row - 1];
  if (static_cast<std::size_t>(column) > cells.size() || cells[column - 1].empty()) return nullptr;
  return &cells[column - 1];
}

std::optional<double> Worksheet::ColumnWidth(int column) const {
  if (column < 1 || static_cast<std::size_t>(column) > column_widths_.size()) return std::nullopt;
  return column_widths_[column - 1];
}

std::optional<double> Worksheet::RowHeight(int row) const {
  if (row < 1 || static_cast<std::size_t>(row) > row_heights_.size()) return std::nullopt;
  return row_heights_[row - 1];
}

// Row and column count from 1 and index the vectors directly, so callers must pass valid ones. An
// empty text clears the cell and never makes the sheet grow.
void Worksheet::SetCellText(int row, int column, std::string text) {
  RequireOpen();
  if (!text.empty()) {
    if (rows_.size() < static_cast<std::size_t>(row)) rows_.resize(row);
    // Taken after the resize, which may move the rows.
    auto& cells = rows_[row - 1];
    if (cells.size() < static_cast<std::size_t>(column)) cells.resize(column);
    cells[column - 1] = std::move(text);
  } else if (static_cast<std::size_t>(row) <= rows_.size()) {
    auto& cells = rows_[row - 1];
    // With texts in rows 1 and 3 only, clearing the one in row 3 removes that row and then the
    // empty row 2, so the last used row becomes 1.
    if (static_cast<std::size_t>(column) <= cells.size()) cells[column - 1].clear();
    // Keep no empty cell or row at the end, so that the last used row and
    // column stay exact.
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
  }
  workbook_->NotifyChanged();
}

void Worksheet::SetActiveCell(int row, int column) {
  active_row_ = row;
  active_column_ = column;
  // Goes through Activate, so choosing a cell also makes its sheet and workbook the active ones.
  Activate();
}

}  // namespace sheet
