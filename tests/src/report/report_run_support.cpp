#include "tests/src/report/report_run.h"

#include <memory>

#include "src/report/report_workbook.h"

namespace report::testing {

void PrintTo(const Row& row, std::ostream* out) {
  *out << "{\"" << row.label << "\", \"" << row.text << "\"}";
}

void PrintTo(const SheetContents& sheet, std::ostream* out) {
  *out << "sheet \"" << sheet.name << "\":";
  for (const Row& row : sheet.rows) {
    *out << ' ';
    PrintTo(row, out);
  }
}

std::vector<SheetContents> Contents(const sheet::Workbook& workbook) {
  std::vector<SheetContents> contents;
  for (const auto& sheet : workbook.AllSheets()) {
    SheetContents& sheet_contents = contents.emplace_back(SheetContents{sheet->Name(), {}});
    for (int row = 1; row <= sheet->LastUsedRow(); ++row) {
      const std::string* label = sheet->CellText(row, 1);
      const std::string* text = sheet->CellText(row, 2);
      sheet_contents.rows.push_back({label ? *label : "", text ? *text : ""});
    }
  }
  return contents;
}

ReportRun::ReportRun() {
  run.SpreadsheetApp = std::make_unique<sheet::Application>();
  run.ReportWorkbook = CreateReportWorkbook(run.SpreadsheetApp.get(), "Outline Comparison");
}

}  // namespace report::testing
