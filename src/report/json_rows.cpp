#include "src/report/json_rows.h"

#include <nlohmann/json.hpp>

namespace report {

std::string JsonRowLine(std::string_view sheet_name, const KeptRow& row) {
  // Keys in this order, so that a reader sees each row as the report has it.
  nlohmann::ordered_json object = {
      {"sheet", sheet_name}, {"member", row.member}, {"change", row.change}, {"kind", row.kind}};
  if (row.property) object["property"] = *row.property;
  if (row.old_value) object["old"] = *row.old_value;
  if (row.new_value) object["new"] = *row.new_value;
  // The cells hold UTF-8 only, but a value read from an outline may not be:
  // its bytes that are not become U+FFFD, as in the cells.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

bool WriteJsonRows(const KeptRows& rows, const TextWriter& write) {
  for (const KeptSheet& sheet : rows.Sheets()) {
    for (const KeptRow& row : sheet.rows) {
      if (!write(JsonRowLine(sheet.name, row))) return false;
    }
  }
  return true;
}

}  // namespace report
