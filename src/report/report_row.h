// One row of the report as the dimension sheet writer lays it out: the sheet
// it lands on, its place there, what its two cells receive, and the change
// it reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/compare/change_entry.h"

namespace report {

struct ReportRow {
  // The sheet's position in workbook order, from 0, and its name as the
  // report has it when the row is written.
  size_t sheet;
  std::string_view sheet_name;
  // The row's number on its sheet, from 1.
  uint64_t number;
  // What the cells receive: the label, with the text prefix where a cell
  // would read it as a value, and the change text cleaned up; each fitted to
  // a cell.
  std::string label_entry;
  std::string change_entry;
  const compare::ChangeEntry& entry;
  // False for the rows that report no change: the row of a dimension in
  // which nothing changed, and the row that says the report was cut short.
  bool is_change;
};

// The label's cell entry. A label that would become a value gets the text
// prefix; so does one that begins with an apostrophe, which the cell would
// otherwise take for the prefix and drop.
std::string LabelEntry(std::string_view label);

// The change text's cell entry: carriage-return-line-feed pairs go (the
// lines of such a text are joined), then each tab becomes four spaces; a
// line feed on its own stays, as it separates the lines of a change text.
std::string ChangeTextEntry(std::string_view text);

}  // namespace report
