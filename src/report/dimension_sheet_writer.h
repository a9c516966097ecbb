// Gives each dimension its own sheet of the report: the sink of the
// comparison passes. Each dimension that starts (compare::SheetStart) makes
// its sheet current, found again by its name or added after the last; a
// sheet that is left without any row gets the no-changes row once the
// modified-side pass has had its say; and the rows of the current sheet stop
// at the format's row limit, where the report is cut with a row that says
// so. What that lays out goes to the outputs, in this order: the workbook,
// the summary's counts, the JSON rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sheet/sheet_names.h"
#include "platform/sheet/spreadsheet.h"
#include "src/compare/change_sink.h"
#include "src/report/report_output.h"

namespace report {

// The one row of the sheet of a dimension in which nothing changed.
inline constexpr std::string_view kNoChangesText = "No changes found in this dimension";
// The last row of a report that the row limit cut short.
inline constexpr std::string_view kReportTruncatedText = "Report truncated: row limit reached";

class DimensionSheetWriter final : public compare::ChangeSink {
 public:
  // The outputs stay the caller's; each receives everything, in their order.
  explicit DimensionSheetWriter(std::vector<ReportOutput*> outputs);

  void BeginSheet(const compare::SheetStart& start) override;
  void EndSheet() override;
  // Past kLastChangeRow the row is left out and the report cut: a visit under
  // way at the walks' row limit may have more rows than the sheet has room
  // for.
  void Emit(std::string_view label, const compare::ChangeEntry& entry) override;
  uint64_t RowsInSheet() const override;
  // Ends the report with the row that says it was cut short, on the sheet
  // that takes the rows; only the first call does anything.
  void CutReport() override;

  // The sheet on which the report was cut; none while it is whole.
  const std::optional<std::string>& TruncatedSheet() const { return truncated_sheet_; }

  // The last row of a sheet that takes a change row: the row below it is
  // kept for the truncation row, and the one below that for the active cell.
  static constexpr uint64_t kLastChangeRow = sheet::kMaxRows - 2;

 private:
  // One sheet of the report, with the dimension that started it and the name
  // of the modified dimension whose rows belong there too: the same name, or
  // the new name of a renamed dimension.
  struct DimensionSheet {
    std::string name;
    std::string dimension_name;
    std::string modified_dimension_name;
    uint64_t rows = 0;
  };

  // WriteDimensionSheet(name, check) as the design names it: `check` asks for
  // the no-changes row on a sheet left without rows; it is false in the
  // original-side pass only. The closing call has no name.
  void WriteDimensionSheet(std::string_view name, bool check, std::string_view matched_name);
  DimensionSheet* FindDimensionSheet(std::string_view name, bool modified_pass);
  void StartSheet(size_t position, std::string_view name, std::string_view matched_name);
  void LeaveCurrentSheet(bool check);
  void WriteRow(std::string_view label, const compare::ChangeEntry& entry, bool is_change);

  std::vector<ReportOutput*> outputs_;
  // In workbook order; the first stands for the report's first sheet before
  // any dimension has started it.
  std::vector<DimensionSheet> sheets_;
  // Positions in `sheets_` by case-folded dimension name and by case-folded
  // modified dimension name (the first sheet matched to it), so that finding
  // a dimension's sheet does not grow with the number of dimensions.
  std::unordered_map<std::string, size_t> by_dimension_name_;
  std::unordered_map<std::string, size_t> by_modified_dimension_name_;
  // The case-folded names of the sheets, which a new sheet's name must not
  // take.
  std::unordered_set<std::string> folded_sheet_names_;
  // Mends the names of dimensions that the spreadsheet refuses as sheet
  // names, or that clash.
  sheet::SheetNameMender sheet_names_;
  // The current sheet; none before the first dimension starts one and after
  // the closing call.
  std::optional<size_t> current_;
  // The sheet that takes the rows: the current one, or the last that was.
  size_t active_ = 0;
  bool first_sheet_started_ = false;
  // Set by the modified-side pass's first call.
  bool modified_pass_started_ = false;
  std::optional<std::string> truncated_sheet_;
};

}  // namespace report
