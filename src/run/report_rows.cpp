#include "src/run/report_rows.h"

#include <algorithm>

namespace run {

size_t ReportRows::SheetPosition(const sheet::Worksheet& sheet) {
  if (const auto found = positions_.find(&sheet); found != positions_.end()) return found->second;
  // The sheet, then its position: short of memory, neither stays without
  // the other.
  sheets_.push_back({sheet.Name(), {}});
  try {
    positions_.emplace(&sheet, sheets_.size() - 1);
  } catch (...) {
    sheets_.pop_back();
    throw;
  }
  return sheets_.size() - 1;
}

void ReportRows::NameSheet(const sheet::Worksheet& sheet) {
  sheets_[SheetPosition(sheet)].name = sheet.Name();
}

void ReportRows::Add(const sheet::Cell& label_cell, const ChangeEntry& entry) {
  const size_t position = SheetPosition(label_cell.Sheet());
  if (entry.is_change) {
    ++change_count_;
    std::vector<KindCount>& kinds = sheets_[position].kinds;
    const auto counted = std::find_if(kinds.begin(), kinds.end(),
                                      [&](const KindCount& k) { return k.kind == entry.kind; });
    if (counted != kinds.end()) {
      ++counted->count;
    } else {
      kinds.push_back({entry.kind, 1});
    }
  }
  if (!keep_rows_) return;
  rows_.push_back({position, label_cell.Row(), label_cell.Text(), label_cell.Offset(0, 1).Text(),
                   entry.kind, entry.property, entry.old_value, entry.new_value});
}

std::vector<const ReportRows::Row*> ReportRows::RowsInWorkbookOrder() const {
  std::vector<const Row*> ordered;
  ordered.reserve(rows_.size());
  for (const Row& row : rows_) ordered.push_back(&row);
  // Rows reach a sheet from its top down, but the passes go back to earlier
  // sheets: the modified-side pass adds members to every dimension's sheet.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Row* a, const Row* b) {
    return a->sheet != b->sheet ? a->sheet < b->sheet : a->row_number < b->row_number;
  });
  return ordered;
}

}  // namespace run
