// A run as Main has it when the comparison passes start: the spreadsheet
// application running, the report workbook created, no sheet current.
#pragma once

#include <vector>

#include "src/run/run_state.h"
#include "tests/support/report_contents.h"

namespace report::testing {

class ReportRun {
 public:
  ReportRun();
  run::RunState run;
  std::vector<test_support::ReportSheet> Contents() const {
    return test_support::WorkbookContents(*run.ReportWorkbook);
  }
};

}  // namespace report::testing
