#include "src/report/json_rows.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/sheet/spreadsheet.h"

namespace report {
namespace {

// `text` as a JSON string. The line is put together from strings alone:
// an object of the library takes memory to be destroyed, which a run short
// of memory cannot give back while it unwinds.
std::string JsonString(const std::string& text) {
  // The cells hold UTF-8 only, but a value read from an outline may not be:
  // its bytes that are not become U+FFFD, as in the cells.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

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
  std::string line = "{\"sheet\":" + JsonString(sheet_names_[row.sheet]) +
                     ",\"member\":" + JsonString(row.member) +
                     ",\"change\":" + JsonString(row.change) + ",\"kind\":" + JsonString(row.kind);
  if (row.property) line += ",\"property\":" + JsonString(*row.property);
  if (row.old_value) line += ",\"old\":" + JsonString(*row.old_value);
  if (row.new_value) line += ",\"new\":" + JsonString(*row.new_value);
  return line + "}\n";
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
