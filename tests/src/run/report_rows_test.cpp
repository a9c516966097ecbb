/*
 * Tests the log of report rows kept beside the workbook. The fixture writes each row into real
 * cells and then hands the label cell to the log, which counts changes by sheet and kind and, once
 * asked to, keeps the rows themselves. Sheets are announced through NameSheet, and the tests
 * interleave writes to two sheets to show that the results follow the workbook and not the order
 * of writing.
 */
#include "src/run/report_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run {
namespace {

class ReportRowsTest : public testing::Test {
 protected:
  ReportRowsTest() : workbook_(application_.AddWorkbook()) {}

  sheet::Worksheet& FirstSheet() { return workbook_.GetSheets().Item(1); }
  sheet::Worksheet& AddSheet(const std::string& name) {
    sheet::Sheets& sheets = workbook_.GetSheets();
    // The new sheet goes after the last one, so the order of AddSheet calls is the workbook order
    // the tests expect. Item counts from 1, which makes Count() the index of the last sheet.
    sheet::Worksheet& added = sheets.Add(sheets.Item(sheets.Count()));
    added.SetName(name);
    // Comes after SetName, so that the log is given the sheet with its final name.
    rows_.NameSheet(added);
    return added;
  }

  // A row written as the report writes one: both cells, then the log.
  void Write(sheet::Worksheet& sheet, int row, const std::string& label, const ChangeEntry& entry) {
    // Both cells must be filled before Add, because the log takes its texts from the cells and not
    // from the entry.
    sheet::Cell label_cell = sheet.Cells(row, 1);
    label_cell.SetValue(label);
    label_cell.Offset(0, 1).SetValue(entry.text);
    rows_.Add(label_cell, entry);
  }

  // Renders each kept row as "sheet/member", for example "Products/p2", so that one comparison
  // covers both the order and the sheet name. The row holds an index into Sheets(), not the name
  // itself.
  std::vector<std::string> Order() const {
    std::vector<std::string> order;
    for (const ReportRows::Row* row : rows_.RowsInWorkbookOrder()) {
      order.push_back(rows_.Sheets()[row->sheet].name + "/" + row->member);
    }
    return order;
  }

  // Must be declared before workbook_, whose initialiser calls AddWorkbook on it.
  sheet::Application application_;
  sheet::Workbook& workbook_;
  ReportRows rows_;
};

const ChangeEntry kMoved{"Moved\nOld Parent: \"A\"\nNew Parent: \"B\"", "Moved", "Parent", "A",
                         "B"};
const ChangeEntry kAdded{"Added or unable to locate by name/alias.",
                         "Added or unable to locate by name/alias."};
// The final false marks an entry that reports no change: its row is kept like the others but left
// out of the counts.
const ChangeEntry kNoChanges{"No changes found in this dimension",
                             "No changes found in this dimension",
                             std::nullopt,
                             std::nullopt,
                             std::nullopt,
                             false};

// The first sheet gets Moved, Added, Moved, which gives Moved 2 and Added 1 in that order. The
// second gets Added and a row of no change, so it counts 1, and the total is 3 + 1 = 4.
TEST_F(ReportRowsTest, CountsEachKindPerSheetInTheOrderItFirstAppears) {
  rows_.NameSheet(FirstSheet());
  sheet::Worksheet& second = AddSheet("Second");
  Write(FirstSheet(), 1, "a", kMoved);
  Write(second, 1, "b", kAdded);
  Write(FirstSheet(), 2, "c", kAdded);
  Write(FirstSheet(), 3, "d", kMoved);
  Write(second, 2, "Second", kNoChanges);
  ASSERT_EQ(rows_.Sheets().size(), 2u);
  const ReportRows::Sheet& first = rows_.Sheets()[0];
  EXPECT_EQ(first.name, "Sheet1");
  ASSERT_EQ(first.kinds.size(), 2u);
  EXPECT_EQ(first.kinds[0].kind, "Moved");
  EXPECT_EQ(first.kinds[0].count, 2u);
  EXPECT_EQ(first.kinds[1].kind, kAdded.kind);
  EXPECT_EQ(first.kinds[1].count, 1u);
  ASSERT_EQ(rows_.Sheets()[1].kinds.size(), 1u) << "a row of no change is not counted";
  EXPECT_EQ(rows_.Sheets()[1].kinds[0].count, 1u);
  EXPECT_EQ(rows_.ChangeCount(), 4u);
  EXPECT_TRUE(rows_.RowsInWorkbookOrder().empty()) << "rows are kept only when asked for";
}

// Rows written before the sheet got its dimension's name are on the sheet of
// that name; rows come out sheet by sheet, each sheet from its top.
TEST_F(ReportRowsTest, KeepsEachRowWithItsSheetsLastNameInWorkbookOrder) {
  // Called before the first write; the test above leaves it out and gets no rows back.
  rows_.KeepRows();
  Write(FirstSheet(), 1, "early", kAdded);
  FirstSheet().SetName("Products");
  rows_.NameSheet(FirstSheet());
  sheet::Worksheet& second = AddSheet("Markets");
  Write(second, 1, "m1", kMoved);
  Write(FirstSheet(), 2, "p2", kMoved);
  Write(second, 2, "m2", kNoChanges);
  Write(FirstSheet(), 3, "p3", kAdded);
  EXPECT_EQ(Order(), (std::vector<std::string>{"Products/early", "Products/p2", "Products/p3",
                                               "Markets/m1", "Markets/m2"}));
  // Index 1 is "Products/p2", the third row written but the second in workbook order.
  const ReportRows::Row& moved = *rows_.RowsInWorkbookOrder()[1];
  EXPECT_EQ(moved.change, kMoved.text);
  EXPECT_EQ(moved.kind, "Moved");
  EXPECT_EQ(moved.property, "Parent");
  EXPECT_EQ(moved.old_value, "A");
  EXPECT_EQ(moved.new_value, "B");
  // Five rows are kept, but "m2" reports no change, which leaves 4.
  EXPECT_EQ(rows_.ChangeCount(), 4u);
}

// What the log keeps is what the cells hold, which may differ from what was
// written: the text prefix is not stored.
TEST_F(ReportRowsTest, KeepsTheTextsTheCellsHold) {
  rows_.KeepRows();
  Write(FirstSheet(), 1, "'12", kAdded);
  EXPECT_EQ(rows_.RowsInWorkbookOrder()[0]->member, "12");
}

}  // namespace
}  // namespace run
