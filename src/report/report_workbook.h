// The life of the report workbook: the application started before the
// outlines are opened, the workbook created once both are open, and the
// report offered for saving (interactive run) or saved and closed (batch run).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sheet/spreadsheet.h"

namespace report {

// The application, minimised and visible, with the window given; without
// one, the headless window. Null when it cannot be started.
std::unique_ptr<sheet::Application> StartReportApplication(
    std::unique_ptr<sheet::ApplicationWindow> window = nullptr);
// A filtered report's Comments say so after "Created with ...":
// "; filtered: " and the filter's note (FilterNote).
sheet::Workbook* CreateReportWorkbook(sheet::Application* application, const std::string& title,
                                      std::string_view filter_note = {});

// Where a finished report goes.
struct ReportDestination {
  bool interactive = false;
  // A batch run saves it there.
  std::string output_path;
  // An interactive run proposes a name made from it in the Save As dialog.
  std::string modified_spec;
};

// A batch run saves the workbook, closes it and quits the application, which
// is then let go of (both pointers null); an interactive run offers it in the
// Save As dialog and leaves the application maximised. Returns what kept a
// batch run from saving the report, as the run's failure; none otherwise.
std::optional<std::string> FinishReport(std::unique_ptr<sheet::Application>& application,
                                        sheet::Workbook*& workbook,
                                        const ReportDestination& destination);

}  // namespace report
