// Writing a workbook of the object model as an Office Open XML file through
// libxlsxwriter.
#pragma once

#include <cstddef>
#include <string>

#include "platform/sheet/spreadsheet.h"

namespace sheet {

enum class CellStorage {
  // Each row goes to a temporary file as soon as the next one starts, so
  // that saving costs no second copy of the workbook in memory; cell texts
  // are stored in the cells. One file stays open per sheet while writing.
  kRowByRow,
  // Every cell is held in memory until the file is written; cell texts go to
  // a table of shared strings.
  kInMemory,
};

// Row by row, unless the sheets would take more than half of the files the
// process may have open.
CellStorage CellStorageFor(std::size_t sheet_count);

// Writes the whole workbook to `file_path`, replacing what is there; throws
// SheetError with libxlsxwriter's cause when that fails.
void WriteXlsxFile(const Workbook& workbook, const std::string& file_path, CellStorage storage);

}  // namespace sheet
