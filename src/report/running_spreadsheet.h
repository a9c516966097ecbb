// The run's spreadsheet objects. One that is missing (the application could
// not be created, the workbook was never made) fails like any failing
// spreadsheet call, so that callers handle both alike.
#pragma once

#include "platform/sheet/spreadsheet.h"

namespace report {

// Throw sheet::SheetError when the object is missing.
sheet::Application& RunningApplication(sheet::Application* application);
sheet::Workbook& OpenReportWorkbook(sheet::Workbook* workbook);

}  // namespace report
