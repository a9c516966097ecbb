// Reading a written workbook file back before it replaces anything: a save
// counts as done only when the file holds all that was written into it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sheet {

// What was written into one sheet: rows that hold a cell, and cells.
struct WrittenSheet {
  std::size_t rows = 0;
  std::size_t cells = 0;
};

// Reads the .xlsx file at `path` whole and throws SheetError naming the first
// fault: a zip entry that does not inflate to its recorded size and CRC, an
// XML part that is not well-formed, a sheet missing or one more, a sheet
// whose rows or cells differ in number from `sheets` (in workbook order), a
// cell that names a shared string the table does not hold.
void CheckXlsxFile(const std::string& path, const std::vector<WrittenSheet>& sheets);

}  // namespace sheet
