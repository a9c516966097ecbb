// One cell of a worksheet, and the text a cell stores. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/sheet/format_limits.h"
#include "platform/sheet/sheet_error.h"

namespace sheet {

class Worksheet;

// The text that a cell stores for `value` (Cell::SetValue): without its text
// prefix, and with what no workbook file can hold replaced.
std::string StoredCellText(std::string_view value);

// One cell of a worksheet, as a position; cheap to copy. Refused (SheetError)
// outside the sheet: row 1..kMaxRows, column 1..kMaxColumns.
class Cell {
 public:
  Cell(Worksheet& sheet, int row, int column);
  int Row() const { return row_; }
  int Column() const { return column_; }
  Worksheet& Sheet() const { return *sheet_; }
  // Always stored as text, never as a formula or number. A leading apostrophe
  // is the cell's text prefix: the text is stored without it. Text longer
  // than kMaxCellCharacters characters is refused. An ill-formed UTF-8
  // sequence (unicode/characters.h), NUL and the noncharacters U+FFFE and
  // U+FFFF, which no workbook file can hold, are stored as U+FFFD each. An
  // empty text empties the cell.
  void SetValue(std::string_view value);
  // The stored text ("" for an empty cell).
  std::string Text() const;
  // The cell `rows` below and `columns` to the right; refused outside the sheet.
  Cell Offset(int rows, int columns) const;
  // Makes this cell its sheet's active cell and its sheet the active sheet.
  void Activate();

 private:
  Worksheet* sheet_;
  int row_;
  int column_;
};

}  // namespace sheet
