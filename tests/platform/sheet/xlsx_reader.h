// Reads a saved workbook back without the writer's help: minizip opens the
// zip container, pugixml parses its parts. Only what the tests compare is
// read.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sheet_test {

struct ReadCell {
  std::string text;  // with the format's _xHHHH_ escapes decoded
  std::string type;  // the cell's t attribute: "s" shared, "inlineStr" in the cell
  bool has_formula = false;
  bool wraps = false;
  std::string vertical_alignment;  // "" for the default
};

struct ReadSheet {
  std::string name;
  std::map<std::pair<int, int>, ReadCell> cells;  // by (row, column), from 1
  std::map<int, double> column_widths;            // as stored in the file
  std::map<int, double> row_heights;              // rows of the default height are not stored
  double default_row_height = 0;
  // Printed: the pages across and down that the sheet is fitted to (0: as
  // many as it takes); none when it prints at its own size.
  std::optional<std::pair<int, int>> fit_to_pages;
};

struct ReadWorkbook {
  std::vector<ReadSheet> sheets;        // in workbook order
  int active_sheet = 0;                 // from 0
  std::string title, author, comments;  // docProps/core.xml
  std::string company;                  // docProps/app.xml
};

// Throws std::runtime_error naming the part that is missing or malformed.
ReadWorkbook ReadXlsx(const std::string& path);

// The names of the zip entries, for checking that no part is missing.
std::vector<std::string> ZipEntries(const std::string& path);

}  // namespace sheet_test
