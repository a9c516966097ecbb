// A report as a run writes it: the spreadsheet application running, the
// report workbook created, and the dimension sheet writer over it with the
// summary's counts and the kept rows beside it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/sheet/spreadsheet.h"
#include "src/report/change_summary.h"
#include "src/report/dimension_sheet_writer.h"
#include "src/report/kept_rows.h"
#include "src/report/workbook_output.h"
#include "tests/support/report_contents.h"

namespace report::testing {

class ReportRun {
 public:
  ReportRun();

  std::vector<test_support::ReportSheet> Contents() const {
    return test_support::WorkbookContents(*workbook);
  }
  // The JSON rows as their lines.
  std::vector<std::string> JsonLines() const;
  // Both passes of the engine, and the closing call, over two outlines given
  // as their dimension elements.
  void CompareOutlines(std::string_view original_dimensions, std::string_view modified_dimensions);

  std::unique_ptr<sheet::Application> application;
  sheet::Workbook* workbook;
  ChangeSummary summary;
  KeptRows rows;
  WorkbookOutput workbook_output;
  DimensionSheetWriter writer;
};

}  // namespace report::testing
