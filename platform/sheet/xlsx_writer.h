// Writing a workbook of the object model as an Office Open XML file through
// libxlsxwriter.
#pragma once

#include <string>

#include "platform/sheet/spreadsheet.h"

namespace sheet {

// Writes the whole workbook to `file_path`, replacing what is there; throws
// SheetError with libxlsxwriter's cause when that fails.
void WriteXlsxFile(const Workbook& workbook, const std::string& file_path);

}  // namespace sheet
