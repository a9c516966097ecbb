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
  // are stored in the cells. Each sheet costs a fixed amount of memory (a
  // pointer for every column the format allows) and an open file.
  kRowByRow,
  // Every cell is held in memory until the file is written; cell texts go to
  // a table of shared strings.
  kInMemory,
};

// The storage that takes less memory for this workbook: row by row for a few
// large sheets, in memory for many small ones, so that the memory of a save
// follows what the workbook holds, however many sheets that is spread over.
// In memory, too, when the sheets would take more than half of the files the
// process may have open.
CellStorage CellStorageFor(const Workbook& workbook);

// Writes the whole workbook to `file_path`, replacing what is there, with
// libxlsxwriter's own temporary files in `temporary_folder` (an open
// directory, which nobody else may enter), then reads the file back
// (CheckXlsxFile). Throws SheetError with the cause when a write, a read or
// the check fails; std::bad_alloc short of memory. libxlsxwriter's messages
// on standard error are kept back: the error says what failed.
void WriteXlsxFile(const Workbook& workbook, const std::string& file_path, int temporary_folder,
                   CellStorage storage);

}  // namespace sheet
