/*
 * Brings reports from two sources, the in-memory workbook and a reviewed text file, into the same
 * ReportSheet values, so that a test can compare them with ==. The PrintTo overloads are what
 * GoogleTest calls to show such values when a comparison fails.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/report_contents.h"

namespace test_support {
namespace {

// For reading only: backslashes pass unchanged, so Unescape does not reliably undo it.
std::string EscapeForDisplay(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string Unescape(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape is consumed as a pair, so two backslashes and an n give one backslash and an n,
    // not a line feed. A lone backslash at the end stays.
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    const char escaped = text[++i];
    plain += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
  }
  return plain;
}

}  // namespace

void PrintTo(const ReportRow& row, std::ostream* out) {
  *out << "{\"" << EscapeForDisplay(row.label) << "\", \"" << EscapeForDisplay(row.text) << "\"}";
}

void PrintTo(const NumberedRow& row, std::ostream* out) {
  *out << "row " << row.number << " ";
  PrintTo(row.row, out);
}

void PrintTo(const ReportSheet& sheet, std::ostream* out) {
  *out << "sheet \"" << sheet.name << "\":";
  for (const ReportRow& row : sheet.rows) {
    *out << "\n    ";
    PrintTo(row, out);
  }
}

std::vector<ReportSheet> WorkbookContents(const sheet::Workbook& workbook, int first_row) {
  std::vector<ReportSheet> sheets;
  for (const auto& worksheet : workbook.AllSheets()) {
    ReportSheet contents{worksheet->Name(), {}};
    // Rows and columns count from 1; a sheet whose last used row lies before first_row is kept,
    // without rows.
    for (int row = first_row; row <= worksheet->LastUsedRow(); ++row) {
      const std::string* label = worksheet->CellText(row, 1);
      const std::string* text = worksheet->CellText(row, 2);
      contents.rows.push_back({label ? *label : "", text ? *text : ""});
    }
    sheets.push_back(std::move(contents));
  }
  return sheets;
}

std::vector<ReportSheet> ReadReportFile(const std::string& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::vector<ReportSheet> sheets;
  std::string line;
  while (std::getline(file, line)) {
    // These tests see the raw line, so a label that begins with # can be written with a backslash
    // before it.
    if (line.empty() || line.starts_with("#")) continue;
    if (line.starts_with("== ")) {
      sheets.push_back({line.substr(3), {}});
      continue;
    }
    const size_t tab = line.find('\t');
    if (sheets.empty() || tab == std::string::npos) {
      ADD_FAILURE() << "not a row: " << line;
      continue;
    }
    // Splitting at the first real tab before unescaping lets a label contain an escaped one;
    // further real tabs belong to the text.
    sheets.back().rows.push_back({Unescape(line.substr(0, tab)), Unescape(line.substr(tab + 1))});
  }
  return sheets;
}

}  // namespace test_support
