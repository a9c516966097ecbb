/*
 * Turns what a caller writes into a cell into text that a workbook file can hold, and reads it
 * back through the sheet. A Cell holds only a sheet pointer and a position, so the sheet must
 * outlive it; the text itself lives in the sheet. The position is checked on construction, and
 * SetValue, Text, Offset and Activate each ask the sheet to be open before they do anything else.
 */
#include <cstdint>
#include <string>

#include "platform/sheet/cell.h"
#include "platform/sheet/worksheet.h"
#include "platform/unicode/characters.h"

namespace sheet {
namespace {

constexpr UChar32 kReplacementCharacter = 0xFFFD;

bool IsInsideSheet(int64_t row, int64_t column) {
  return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

// "B12" for row 12, column 2.
std::string CellReference(int row, int column) {
  std::string letters;
  // Column letters count from 1 and have no zero digit, hence the minus one in both steps. For
  // column 28, 27 % 26 gives B, rest becomes 27 / 26 = 1, which puts A in front: "AB".
  for (int rest = column; rest > 0; rest = (rest - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
  }
  return letters + std::to_string(row);
}

// A workbook file is XML held in C strings: it cannot carry NUL, bytes that
// are not UTF-8, or the noncharacters U+FFFE and U+FFFF.
std::string StorableText(std::string_view text) {
  std::string stored;
  stored.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) {
    const char byte = text[index];
    if (byte > 0) {  // ASCII other than NUL
      stored += byte;
      ++index;
      continue;
    }
    const std::size_t start = index;
    const UChar32 code_point = unicode::NextCodePoint(text, index);
    // NextCodePoint has moved the index past the sequence, so the loop goes on whichever branch is
    // taken. A well-formed sequence is copied byte for byte.
    if (code_point <= 0 || code_point == 0xFFFE || code_point == 0xFFFF) {
      unicode::AppendCodePoint(stored, kReplacementCharacter);
    } else {
      stored.append(text, start, index - start);
    }
  }
  return stored;
}

std::string_view WithoutTextPrefix(std::string_view value) {
  if (!value.empty() && value.front() == '\'') value.remove_prefix(1);
  return value;
}

}  // namespace

std::string StoredCellText(std::string_view value) {
  return StorableText(WithoutTextPrefix(value));
}

Cell::Cell(Worksheet& sheet, int row, int column) : sheet_(&sheet), row_(row), column_(column) {
  if (!IsInsideSheet(row, column)) {
    throw SheetError("The cell at row " + std::to_string(row) + ", column " +
                     std::to_string(column) + " lies outside the sheet (rows 1 to " +
                     std::to_string(kMaxRows) + ", columns 1 to " + std::to_string(kMaxColumns) +
                     ").");
  }
}

void Cell::SetValue(std::string_view value) {
  sheet_->RequireOpen();
  // The prefix goes before the count, so it does not use up one of the allowed characters. Only
  // one apostrophe is taken: ''a is stored as 'a.
  value = WithoutTextPrefix(value);
  const std::size_t characters = unicode::CountCharacters(value, kMaxCellCharacters + 1);
  if (characters > kMaxCellCharacters) {
    throw SheetError("Cannot set cell " + CellReference(row_, column_) + " of sheet \"" +
                     sheet_->name_ + "\": the text is longer than the " +
                     std::to_string(kMaxCellCharacters) + " characters a cell can hold.");
  }
  sheet_->SetCellText(row_, column_, StorableText(value));
}

std::string Cell::Text() const {
  sheet_->RequireOpen();
  const std::string* text = sheet_->CellText(row_, column_);
  return text ? *text : std::string();
}

Cell Cell::Offset(int rows, int columns) const {
  sheet_->RequireOpen();
  // Added in 64 bits, since the sum of two ints could overflow before the range check sees it.
  const int64_t row = int64_t{row_} + rows;
  const int64_t column = int64_t{column_} + columns;
  if (!IsInsideSheet(row, column)) {
    throw SheetError("The cell " + std::to_string(rows) + " rows and " + std::to_string(columns) +
                     " columns away from " + CellReference(row_, column_) +
                     " lies outside the sheet.");
  }
  return Cell(*sheet_, static_cast<int>(row), static_cast<int>(column));
}

void Cell::Activate() {
  sheet_->RequireOpen();
  sheet_->SetActiveCell(row_, column_);
}

}  // namespace sheet
