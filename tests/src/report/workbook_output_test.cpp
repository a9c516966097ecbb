// The report's rows and sheets as the workbook takes them: each row at the
// application's active cell, which moves one row down; each sheet added after
// the last, named, and formatted when it is left.
#include "src/report/workbook_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/compare/change_entry.h"

namespace report {
namespace {

ReportRow RowOf(const std::string& label, const std::string& change,
                const compare::ChangeEntry& entry) {
  return {0, "Sheet1", 1, label, change, entry, true};
}

TEST(WorkbookOutputTest, WritesLabelAndTextSideBySideAndMovesDownOneRow) {
  sheet::Application application;
  sheet::Workbook& workbook = application.AddWorkbook();
  workbook.ActiveSheet().Cells(5, 3).Activate();
  WorkbookOutput output(&application, &workbook);
  const compare::ChangeEntry entry;
  for (const std::string label : {"Jan", "'12", "Mar"}) {
    output.AddRow(RowOf(label, "text of " + label, entry));
  }
  const sheet::Cell active = application.ActiveCell();
  EXPECT_EQ(active.Row(), 8);
  EXPECT_EQ(active.Column(), 3);
  const sheet::Worksheet& sheet = workbook.ActiveSheet();
  ASSERT_NE(sheet.CellText(6, 3), nullptr);
  EXPECT_EQ(*sheet.CellText(6, 3), "12") << "the text prefix is not stored";
  ASSERT_NE(sheet.CellText(6, 4), nullptr);
  EXPECT_EQ(*sheet.CellText(6, 4), "text of '12");
}

// The first sheet keeps its active cell, below rows it may hold already; a
// new one starts at its first cell.
TEST(WorkbookOutputTest, NamesTheFirstSheetAndAddsTheOthersAfterTheLast) {
  sheet::Application application;
  application.SetSheetsInNewWorkbook(1);
  sheet::Workbook& workbook = application.AddWorkbook();
  workbook.ActiveSheet().Cells(3, 1).Activate();
  WorkbookOutput output(&application, &workbook);
  output.StartSheet(0, "Year");
  EXPECT_EQ(application.ActiveCell().Row(), 3);
  output.StartSheet(1, "Measures");
  output.StartSheet(2, "Product");
  ASSERT_EQ(workbook.GetSheets().Count(), 3);
  EXPECT_EQ(workbook.GetSheets().Item(1).Name(), "Year");
  EXPECT_EQ(workbook.GetSheets().Item(2).Name(), "Measures");
  EXPECT_EQ(workbook.ActiveSheet().Name(), "Product");
  EXPECT_EQ(application.ActiveCell().Row(), 1);
  output.ResumeSheet(0);
  EXPECT_EQ(workbook.ActiveSheet().Name(), "Year");
  EXPECT_EQ(application.ActiveCell().Row(), 3);
}

TEST(WorkbookOutputTest, FailsLikeASpreadsheetCallWithoutTheSpreadsheet) {
  WorkbookOutput output(nullptr, nullptr);
  const compare::ChangeEntry entry;
  EXPECT_THROW(output.AddRow(RowOf("Jan", "text", entry)), sheet::SheetError);
  EXPECT_THROW(output.StartSheet(0, "Year"), sheet::SheetError);
  EXPECT_THROW(output.LeaveSheet(0), sheet::SheetError);
}

}  // namespace
}  // namespace report
