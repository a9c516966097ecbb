#include "src/report/change_summary.h"

#include <algorithm>

namespace report {

ChangeSummary::Sheet& ChangeSummary::SheetAt(size_t position, std::string_view name) {
  if (sheets_.size() <= position) sheets_.resize(position + 1);
  Sheet& sheet = sheets_[position];
  if (sheet.name.empty()) sheet.name = name;
  return sheet;
}

void ChangeSummary::StartSheet(size_t sheet, std::string_view name) {
  // The first sheet may hold rows from before a dimension named it.
  SheetAt(sheet, name).name = name;
}

void ChangeSummary::AddRow(const ReportRow& row) {
  if (!row.is_change) return;
  ++change_count_;
  std::vector<KindCount>& kinds = SheetAt(row.sheet, row.sheet_name).kinds;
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
