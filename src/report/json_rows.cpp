#include "src/report/json_rows.h"

#include <nlohmann/json.hpp>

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

std::string JsonRowLine(std::string_view sheet_name, const KeptRow& row) {
  // Keys in this order, so that a reader sees each row as the report has it.
  std::string line = "{\"sheet\":" + JsonString(std::string(sheet_name)) +
                     ",\"member\":" + JsonString(row.member) +
                     ",\"change\":" + JsonString(row.change) + ",\"kind\":" + JsonString(row.kind);
  if (row.property) line += ",\"property\":" + JsonString(*row.property);
  if (row.old_value) line += ",\"old\":" + JsonString(*row.old_value);
  if (row.new_value) line += ",\"new\":" + JsonString(*row.new_value);
  return line + "}\n";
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
