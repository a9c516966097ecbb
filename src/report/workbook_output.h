// The report's sheets and rows written into the report workbook, as the
// spreadsheet's automation would write them: each row at the application's
// active cell, which then moves one row down; a new sheet added after the
// last one; each sheet formatted every time it is left.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/sheet/spreadsheet.h"
#include "src/report/report_output.h"

namespace report {

class WorkbookOutput final : public ReportOutput {
 public:
  // Either may be null (the application could not be started, the workbook
  // was never made): every call then fails with sheet::SheetError, like any
  // failing spreadsheet call.
  WorkbookOutput(sheet::Application* application, sheet::Workbook* workbook)
      : application_(application), workbook_(workbook) {}

  void StartSheet(size_t sheet, std::string_view name) override;
  void ResumeSheet(size_t sheet) override;
  void LeaveSheet(size_t sheet) override;
  void AddRow(const ReportRow& row) override;

 private:
  sheet::Worksheet& SheetAt(size_t position) const;

  sheet::Application* application_;
  sheet::Workbook* workbook_;
  // By position in workbook order.
  std::vector<sheet::Worksheet*> sheets_;
};

}  // namespace report
