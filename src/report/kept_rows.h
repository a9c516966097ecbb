// The report's rows kept for the outputs that are written once the report is
// finished (the JSON rows, the text and the HTML page): sheet by sheet in
// workbook order, each sheet's rows from its top, though the passes go back to
// earlier sheets. Each row as its two cells hold it, with the change's fields.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/report/report_output.h"

namespace report {

struct KeptRow {
  // The two cells' texts, as the workbook holds them.
  std::string member;
  std::string change;
  std::string kind;
  std::optional<std::string> property;
  std::optional<std::string> old_value;
  std::optional<std::string> new_value;
  // False for the no-changes row and the truncation row.
  bool is_change;
};

struct KeptSheet {
  std::string name;
  std::vector<KeptRow> rows;
};

class KeptRows final : public ReportOutput {
 public:
  void StartSheet(size_t sheet, std::string_view name) override;
  void AddRow(const ReportRow& row) override;

  const std::vector<KeptSheet>& Sheets() const { return sheets_; }

 private:
  std::vector<KeptSheet> sheets_;
};

// Receives an output's text piece by piece; false when it could not be
// written, which ends the output.
using TextWriter = std::function<bool(std::string_view text)>;

}  // namespace report
