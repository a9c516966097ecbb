/*
 * Copies each row into the sheet that the row itself names, not into a current one, so going back
 * to an earlier sheet needs no handling here.
 */
#include "src/report/kept_rows.h"

#include "platform/sheet/spreadsheet.h"
#include "src/report/sheets_by_position.h"

namespace report {

void KeptRows::StartSheet(size_t sheet, std::string_view name) {
  StartSheetAt(sheets_, sheet, name);
}

void KeptRows::AddRow(const ReportRow& row) {
  // Only a reference in the row, hence the copies below.
  const compare::ChangeEntry& entry = row.entry;
  // Each sheet's rows come in the order of their numbers.
  SheetAt(sheets_, row.sheet, row.sheet_name)
      .rows.push_back({sheet::StoredCellText(row.label_entry),
                       sheet::StoredCellText(row.change_entry), entry.kind, entry.property,
                       entry.old_value, entry.new_value, row.is_change});
}

}  // namespace report
