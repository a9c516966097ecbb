/*
 * Tallies changes as rows arrive: AddRow counts each one in the grand total and under its sheet
 * and kind. Write only reads the tallies, and a sheet without changes gets no line.
 */
#include "src/report/change_summary.h"

#include <algorithm>

#include "src/report/sheets_by_position.h"

namespace report {

void ChangeSummary::StartSheet(size_t sheet, std::string_view name) {
  StartSheetAt(sheets_, sheet, name);
}

void ChangeSummary::AddRow(const ReportRow& row) {
  if (!row.is_change) return;
  ++change_count_;
  std::vector<KindCount>& kinds = SheetAt(sheets_, row.sheet, row.sheet_name).kinds;
  // A linear search over a vector, because the kinds must keep the order they first appeared in.
  const auto counted = std::find_if(kinds.begin(), kinds.end(),
                                    [&](const KindCount& k) { return k.kind == row.entry.kind; });
  if (counted != kinds.end()) {
    ++counted->count;
  } else {
    kinds.push_back({row.entry.kind, 1});
  }
}

void ChangeSummary::Write(std::ostream& out) const {
  for (const Sheet& sheet : sheets_) {
    for (const KindCount& kind : sheet.kinds) {
      out << sheet.name << '\t' << kind.kind << '\t' << kind.count << '\n';
    }
  }
  out << "Total\t\t" << change_count_ << '\n';
}

}  // namespace report
