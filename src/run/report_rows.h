// The rows of the report as they were written, for what a batch run gives
// beside the workbook: the count of changes (for the exit status), the count
// per sheet and kind (the summary), and, when asked for, every row (the JSON
// rows). The rows are those of the workbook's cells, so the copies and the
// workbook cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sheet/spreadsheet.h"
#include "src/run/change_entry.h"

namespace run {

class ReportRows {
 public:
  struct KindCount {
    std::string kind;
    uint64_t count = 0;
  };
  struct Sheet {
    std::string name;
    // The kinds of change on the sheet, in the order they first appear.
    std::vector<KindCount> kinds;
  };
  struct Row {
    // Position in Sheets(), and the row's number on that sheet.
    size_t sheet = 0;
    int row_number = 0;
    // The texts of the row's two cells, as the cells hold them.
    std::string member;
    std::string change;
    std::string kind;
    std::optional<std::string> property;
    std::optional<std::string> old_value;
    std::optional<std::string> new_value;
  };

  // From now on every row is kept, not only counted.
  void KeepRows() { keep_rows_ = true; }

  // The sheet got a name (its first, or a new one): rows written to it
  // before are on the sheet of that name.
  void NameSheet(const sheet::Worksheet& sheet);
  // A written row: its label at `label_cell`, its change text in the cell to
  // the right.
  void Add(const sheet::Cell& label_cell, const ChangeEntry& entry);

  // In workbook order: sheets are added after the last one, and are named,
  // or first written to, in that order.
  const std::vector<Sheet>& Sheets() const { return sheets_; }
  // In workbook order: sheet by sheet, each from its top. Empty unless
  // KeepRows was called before the rows were written.
  std::vector<const Row*> RowsInWorkbookOrder() const;
  // The rows that report a change.
  uint64_t ChangeCount() const { return change_count_; }

 private:
  size_t SheetPosition(const sheet::Worksheet& sheet);

  bool keep_rows_ = false;
  std::vector<Sheet> sheets_;
  // Sheets are known by their address for as long as the workbook is open.
  std::unordered_map<const sheet::Worksheet*, size_t> positions_;
  std::vector<Row> rows_;
  uint64_t change_count_ = 0;
};

}  // namespace run
