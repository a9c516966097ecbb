// The summary of the report's changes, counted as the rows are written: one
// line per sheet and kind of change with its count, tab-separated (sheet,
// kind, count), sheets in workbook order and kinds in the order they first
// appear on the sheet; then the line "Total", an empty field and the number
// of changes. Rows that report no change are not counted.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "src/report/report_output.h"

namespace report {

class ChangeSummary final : public ReportOutput {
 public:
  struct KindCount {
    std::string kind;
    uint64_t count = 0;
  };
  struct Sheet {
    std::string name;
    std::vector<KindCount> kinds;
  };

  void StartSheet(size_t sheet, std::string_view name) override;
  void AddRow(const ReportRow& row) override;

  void Write(std::ostream& out) const;
  // The rows that report a change.
  uint64_t ChangeCount() const { return change_count_; }
  // Every sheet in workbook order, those without changes too.
  const std::vector<Sheet>& Sheets() const { return sheets_; }

 private:
  std::vector<Sheet> sheets_;
  uint64_t change_count_ = 0;
};

}  // namespace report
