// What a report holds, sheet by sheet and row by row: read from the in-memory
// workbook or from a saved .xlsx file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/sheet/spreadsheet.h"

namespace test_support {

struct ReportRow {
  std::string label;
  std::string text;
  bool operator==(const ReportRow&) const = default;
};

struct ReportSheet {
  std::string name;
  std::vector<ReportRow> rows;
  bool operator==(const ReportSheet&) const = default;
};

void PrintTo(const ReportRow& row, std::ostream* out);
void PrintTo(const ReportSheet& sheet, std::ostream* out);

// Every sheet of the in-memory workbook in workbook order, with the first
// two cells of each row from `first_row` to the last used one: an empty row
// in the middle of a report shows as one.
std::vector<ReportSheet> WorkbookContents(const sheet::Workbook& workbook, int first_row = 1);

// The rows of every sheet of a saved .xlsx file, in workbook order. Throws
// std::runtime_error when the file cannot be read.
std::vector<ReportSheet> ReadSavedWorkbook(const std::string& path);

// A reviewed report written as text: "== NAME" starts a sheet, each other
// line is a row (label, tab, change text, in which \n stands for a line
// feed, \t for a tab and \\ for a backslash); "#" lines and empty lines are
// comments.
std::vector<ReportSheet> ReadReportFile(const std::string& path);

struct NumberedRow {
  int number;
  ReportRow row;
  bool operator==(const NumberedRow&) const = default;
};

void PrintTo(const NumberedRow& row, std::ostream* out);

// A saved report read without holding its sheets: the names of its sheets,
// how many rows its first sheet has, and the last rows of that sheet (a few
// kilobytes of it), with their row numbers.
struct SavedReportEnd {
  std::vector<std::string> sheet_names;
  int first_sheet_rows = 0;
  std::vector<NumberedRow> last_rows;
};

SavedReportEnd ReadSavedReportEnd(const std::string& path);

}  // namespace test_support
