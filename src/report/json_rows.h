// The report's rows for scripts: one JSON object per line, in workbook order
// (sheet by sheet, each from its top), with the row's sheet, its two cells as
// the workbook holds them (member, change), and the change's fields (kind,
// and property, old and new where it has them).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/report/report_output.h"

namespace report {

class JsonRows final : public ReportOutput {
 public:
  void StartSheet(size_t sheet, std::string_view name) override;
  void AddRow(const ReportRow& row) override;

  // Each line, line feed included, in workbook order, until `write` returns
  // false; whether every line was written.
  bool WriteLines(const std::function<bool(const std::string& line)>& write) const;

 private:
  struct Row {
    size_t sheet;
    uint64_t number;
    std::string member;
    std::string change;
    std::string kind;
    std::optional<std::string> property;
    std::optional<std::string> old_value;
    std::optional<std::string> new_value;
  };

  std::string Line(const Row& row) const;

  // By position in workbook order.
  std::vector<std::string> sheet_names_;
  // As they were written: the passes go back to earlier sheets.
  std::vector<Row> rows_;
};

}  // namespace report
