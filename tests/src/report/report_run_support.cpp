#include "tests/src/report/report_run.h"

#include <memory>

#include "src/report/report_workbook.h"

namespace report::testing {

ReportRun::ReportRun() {
  run.SpreadsheetApp = std::make_unique<sheet::Application>();
  run.ReportWorkbook = CreateReportWorkbook(run.SpreadsheetApp.get(), "Outline Comparison");
}

}  // namespace report::testing
