// The sheets of a workbook: counted, found by position or by name, added.
#pragma once

#include <string_view>

#include "platform/sheet/sheet_error.h"

namespace sheet {

class Workbook;
class Worksheet;

class Sheets {
 public:
  explicit Sheets(Workbook& workbook) : workbook_(&workbook) {}
  int Count() const;
  // Position from 1; refused outside 1..Count().
  Worksheet& Item(int position);
  // Letter case ignored (full Unicode case folding); refused when absent.
  Worksheet& Item(std::string_view name);
  // A new sheet placed right after `after`, named SheetN with the first free
  // N; it becomes the active sheet, with its first cell active.
  Worksheet& Add(Worksheet& after);

 private:
  Workbook* workbook_;
};

}  // namespace sheet
