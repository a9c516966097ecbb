// A worksheet of a workbook: its name, its cells and active cell, and its
// formatting (alignment, column widths, AutoFit).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sheet/cell.h"
#include "platform/sheet/format_limits.h"
#include "platform/sheet/sheet_error.h"

namespace sheet {

class Workbook;

inline constexpr int kAlignTop = -4160;
inline constexpr int kAlignCenter = -4108;
inline constexpr int kAlignBottom = -4107;  // the default

// AutoFit's measures: a line of text is this many points high, and a column
// gets this many characters more than its longest line.
inline constexpr double kPointsPerLine = 15;
inline constexpr double kAutoFitMargin = 1;

class Worksheet {
 public:
  Worksheet(Workbook& workbook, std::string name);
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;

  const std::string& Name() const;
  // Refused (SheetError) for a name that breaks the sheet name rules
  // (sheet_names.h) or that another sheet of the workbook has, letter case
  // ignored.
  void SetName(std::string_view name);
  // Becomes the active sheet (and its workbook the active workbook); its own
  // active cell comes back with it.
  void Activate();
  Cell Cells(int row, int column);
  Cell ActiveCell();

  // kAlignTop, kAlignCenter or kAlignBottom, for every cell of the sheet,
  // including those written later.
  void SetVerticalAlignmentOfAllCells(int alignment);
  // Width in characters, 0 to kMaxColumnWidth.
  void SetColumnWidth(int column, double width);
  // Widths from the longest line of each column, heights from the number of
  // lines each row's texts take once wrapped (WrapsText), within the format's
  // limits. A column without text keeps the width it had; a row without text
  // has the default height.
  void AutoFitColumns();
  void AutoFitRows();
  // Whether the cell's text wraps: it holds a line feed, or a line wider than
  // its column's width lets show (a column whose width is not set wraps
  // nothing by width). After AutoFitColumns only a line wider than the
  // widest column does.
  bool WrapsText(int row, int column) const;

  // What the sheet holds, for saving and for inspection.
  int LastUsedRow() const;                                 // 0 when empty
  int LastUsedColumn() const;                              // 0 when empty
  int LastUsedColumnOfRow(int row) const;                  // 0 when empty
  const std::string* CellText(int row, int column) const;  // null when empty
  std::optional<double> ColumnWidth(int column) const;     // unset: default width
  // No column after it has a width set; 0 when none has.
  int LastColumnWithWidth() const { return static_cast<int>(column_widths_.size()); }
  std::optional<double> RowHeight(int row) const;  // unset: default height
  int VerticalAlignment() const { return vertical_alignment_; }

 private:
  friend class Cell;
  friend class Sheets;
  friend class Workbook;
  void RequireOpen() const;
  void SetCellText(int row, int column, std::string text);
  void SetActiveCell(int row, int column);

  Workbook* workbook_;
  std::string name_;
  std::string folded_name_;  // for look-ups without regard to letter case
  // rows_[row - 1][column - 1]; no row or column beyond the last used one, so
  // that a report of two columns costs two strings a row.
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::optional<double>> column_widths_;
  std::vector<std::optional<double>> row_heights_;
  int vertical_alignment_ = kAlignBottom;
  int active_row_ = 1;
  int active_column_ = 1;
};

}  // namespace sheet
