/*
 * Writes the report through the application's active cell: AddRow takes no sheet, so its rows land
 * wherever StartSheet or ResumeSheet last moved the activation. The worksheets are remembered by
 * position, and resuming or leaving a position that was never started throws.
 */
#include "src/report/workbook_output.h"

#include "src/report/running_spreadsheet.h"

namespace report {
namespace {

constexpr double kLabelColumnWidth = 100;
constexpr double kTextColumnWidth = 200;

void FormatSheet(sheet::Worksheet& sheet) {
  sheet.SetVerticalAlignmentOfAllCells(sheet::kAlignTop);
  sheet.SetColumnWidth(1, kLabelColumnWidth);
  sheet.SetColumnWidth(2, kTextColumnWidth);
  sheet.AutoFitColumns();
  sheet.AutoFitRows();
}

}  // namespace

void WorkbookOutput::StartSheet(size_t sheet, std::string_view name) {
  sheet::Sheets& sheets = OpenReportWorkbook(workbook_).GetSheets();
  // The workbook's only sheet keeps its active cell, below the rows it may
  // hold already; a new one starts at its first cell.
  sheet::Worksheet& started = sheet == 0 ? sheets.Item(1) : sheets.Add(sheets.Item(sheets.Count()));
  // A new sheet goes last whatever its position, so sheets must start in rising order for
  // positions to match the workbook. Positions skipped here hold null, which SheetAt refuses.
  if (sheets_.size() <= sheet) sheets_.resize(sheet + 1);
  sheets_[sheet] = &started;
  started.SetName(name);
  started.Activate();
  if (sheet != 0) started.Cells(1, 1).Activate();
}

void WorkbookOutput::ResumeSheet(size_t sheet) {
  SheetAt(sheet).Activate();
}

void WorkbookOutput::LeaveSheet(size_t sheet) {
  FormatSheet(SheetAt(sheet));
}

void WorkbookOutput::AddRow(const ReportRow& row) {
  sheet::Cell label_cell = RunningApplication(application_).ActiveCell();
  label_cell.SetValue(row.label_entry);
  label_cell.Offset(0, 1).SetValue(row.change_entry);
  // Without this move the next row would overwrite this one.
  label_cell.Offset(1, 0).Activate();
}

sheet::Worksheet& WorkbookOutput::SheetAt(size_t position) const {
  if (position >= sheets_.size() || sheets_[position] == nullptr) {
    // Positions count from 0, the message from 1.
    throw sheet::SheetError("the report has no sheet at position " + std::to_string(position + 1));
  }
  return *sheets_[position];
}

}  // namespace report
