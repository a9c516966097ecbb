#include "src/report/json_rows.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/sheet/spreadsheet.h"

namespace report {

void JsonRows::StartSheet(size_t sheet, std::string_view name) {
  if (sheet_names_.size() <= sheet) sheet_names_.resize(sheet + 1);
  // The first sheet may hold rows from before a dimension named it.
  sheet_names_[sheet] = name;
}

void JsonRows::AddRow(const ReportRow& row) {
  if (sheet_names_.size() <= row.sheet) sheet_names_.resize(row.sheet + 1);
  if (sheet_names_[row.sheet].empty()) sheet_names_[row.sheet] = row.sheet_name;
  const compare::ChangeEntry& entry = row.entry;
  rows_.push_back({row.sheet, row.number, sheet::StoredCellText(row.label_entry),
                   sheet::StoredCellText(row.change_entry), entry.kind, entry.property,
                   entry.old_value, entry.new_value});
}

std::string JsonRows::Line(const Row& row) const {
  // Keys in this order, so that a reader sees each row as the report has it.
  nlohmann::ordered_json object = {{"sheet", sheet_names_[row.sheet]},
                                   {"member", row.member},
                                   {"change", row.change},
                                   {"kind", row.kind}};
  if (row.property) object["property"] = *row.property;
  if (row.old_value) object["old"] = *row.old_value;
  if (row.new_value) object["new"] = *row.new_value;
  // The cells hold UTF-8 only, but a value read from an outline may not be:
  // its bytes that are not become U+FFFD, as in the cells.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

bool JsonRows::WriteLines(const std::function<bool(const std::string& line)>& write) const {
  std::vector<const Row*> ordered;
  ordered.reserve(rows_.size());
  for (const Row& row : rows_) ordered.push_back(&row);
  std::stable_sort(ordered.begin(), ordered.end(), [](const Row* a, const Row* b) {
    return a->sheet != b->sheet ? a->sheet < b->sheet : a->number < b->number;
  });
  for (const Row* row : ordered) {
    if (!write(Line(*row))) return false;
  }
  return true;
}

}  // namespace report
