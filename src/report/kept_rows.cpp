#include "src/report/kept_rows.h"

#include "platform/sheet/spreadsheet.h"

namespace report {

KeptSheet& KeptRows::SheetAt(size_t position, std::string_view name) {
  if (sheets_.size() <= position) sheets_.resize(position + 1);
  KeptSheet& sheet = sheets_[position];
  if (sheet.name.empty()) sheet.name = name;
  return sheet;
}

void KeptRows::StartSheet(size_t sheet, std::string_view name) {
  // The first sheet may hold rows from before a dimension named it.
  SheetAt(sheet, name).name = name;
}

void KeptRows::AddRow(const ReportRow& row) {
  const compare::ChangeEntry& entry = row.entry;
  // Each sheet's rows come in the order of their numbers.
  SheetAt(row.sheet, row.sheet_name)
      .rows.push_back({sheet::StoredCellText(row.label_entry),
                       sheet::StoredCellText(row.change_entry), entry.kind, entry.property,
                       entry.old_value, entry.new_value, row.is_change});
}

}  // namespace report
