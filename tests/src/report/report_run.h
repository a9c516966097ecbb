// A run as Main has it when the comparison passes start: the spreadsheet
// application running, the report workbook created, no sheet current.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "src/run/run_state.h"

namespace report::testing {

struct Row {
  std::string label;
  std::string text;
  bool operator==(const Row&) const = default;
};

struct SheetContents {
  std::string name;
  std::vector<Row> rows;
  bool operator==(const SheetContents&) const = default;
};

void PrintTo(const Row& row, std::ostream* out);
void PrintTo(const SheetContents& sheet, std::ostream* out);

// Every sheet of the workbook in workbook order, with the first two cells of
// each used row.
std::vector<SheetContents> Contents(const sheet::Workbook& workbook);

class ReportRun {
 public:
  ReportRun();
  run::RunState run;
  std::vector<SheetContents> Contents() const { return testing::Contents(*run.ReportWorkbook); }
};

}  // namespace report::testing
