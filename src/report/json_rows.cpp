#include "src/report/json_rows.h"

#include <nlohmann/json.hpp>

namespace report {

std::string JsonRowLine(const run::ReportRows& rows, const run::ReportRows::Row& row) {
  // Keys in this order, so that a reader sees each row as the report has it.
  nlohmann::ordered_json object = {{"sheet", rows.Sheets()[row.sheet].name},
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

}  // namespace report
