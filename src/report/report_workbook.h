// The life of the report workbook: the application started before the
// outlines are opened, the workbook created once both are open, and the
// report offered for saving (interactive run) or saved and closed (batch run).
#pragma once

#include <memory>
#include <string>

#include "platform/sheet/spreadsheet.h"
#include "src/run/run_state.h"

namespace report {

// The application gets the window given; without one, the headless window.
void StartReportApplication(run::RunState& run,
                            std::unique_ptr<sheet::ApplicationWindow> window = nullptr);
sheet::Workbook* CreateReportWorkbook(sheet::Application* application, const std::string& title);
void FinishReport(run::RunState& run);

}  // namespace report
