// The spreadsheet application: an in-process object model (application,
// workbooks, sheets, cells) whose workbooks live in memory and are saved as
// .xlsx files, one header per class. Every operation that cannot be carried
// out throws SheetError, as an automation call of a real application would
// fail. Texts are UTF-8.
#pragma once

#include "platform/sheet/application.h"
#include "platform/sheet/application_window.h"
#include "platform/sheet/cell.h"
#include "platform/sheet/format_limits.h"
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/sheets.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/worksheet.h"
