/*
 * Exercises how a worksheet works out column widths, row heights and wrapping from the texts in
 * its cells. Tests write cells, sometimes set a width by hand, run the column or row fit and read
 * the result back. A fit works on what the sheet holds when it is called, so later edits need
 * another fit, and row heights follow the column widths already in place. A width or height that
 * nothing has set reads as nullopt.
 */
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sheet/spreadsheet.h"

namespace {

// Members are built in the order declared: application must come before sheet, whose initializer
// adds a workbook to it and keeps a reference to that workbook's sheet.
class AutoFit : public ::testing::Test {
 protected:
  sheet::Application application;
  sheet::Worksheet& sheet = application.AddWorkbook().ActiveSheet();
};

struct WidthCase {
  std::string label;
  std::vector<std::string> column_texts;  // rows 1, 2, … of column 1
  // Counted in character columns with the margin included, except where the format's cap takes
  // over.
  double width;
};

class ColumnWidths : public AutoFit, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(ColumnWidths, FollowTheLongestLine) {
  for (std::size_t row = 0; row < GetParam().column_texts.size(); ++row) {
    // Cells count rows from 1, the vector from 0.
    sheet.Cells(static_cast<int>(row) + 1, 1).SetValue(GetParam().column_texts[row]);
  }
  sheet.AutoFitColumns();
  EXPECT_EQ(sheet.ColumnWidth(1), GetParam().width);
}

// Lines count, not whole cells: the "longest_line" text has 26 characters, but its middle line of
// 16 sets the width. The "combining" literal is split in two because a hex escape takes in all hex
// digits that follow, so "\x81e" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColumnWidths,
    ::testing::Values(
        WidthCase{"single", {"Year"}, 4 + sheet::kAutoFitMargin},
        WidthCase{"longest_cell", {"ab", "abcdefgh", "abc"}, 8 + sheet::kAutoFitMargin},
        WidthCase{"longest_line", {"short\nthe longest line\nmid"}, 16 + sheet::kAutoFitMargin},
        // Characters, not bytes: each é is two bytes.
        WidthCase{"two_byte", {"\xC3\xA9\xC3\xA9\xC3\xA9"}, 3 + sheet::kAutoFitMargin},
        // Wide characters take two columns, combining marks none.
        WidthCase{"wide", {"\xE5\x90\x8D\xE5\x89\x8D"}, 4 + sheet::kAutoFitMargin},
        WidthCase{"combining",
                  {"e\xCC\x81"
                   "e\xCC\x81"},
                  2 + sheet::kAutoFitMargin},
        WidthCase{"gap_rows", {"abc", "", "abcde"}, 5 + sheet::kAutoFitMargin},
        WidthCase{"capped", {std::string(1000, 'x')}, sheet::kMaxColumnWidth}),
    [](const auto& info) { return info.param.label; });

// Column 1 loses its set width of 100 although its text is narrower. Columns 2 and 4 hold no text
// and keep theirs, one between used columns and one beyond the last. Column 5 has neither text nor
// width.
TEST_F(AutoFit, KeepsEarlierWidthsOnlyWhereAColumnIsEmpty) {
  sheet.SetColumnWidth(1, 100);
  sheet.SetColumnWidth(2, 200);
  sheet.SetColumnWidth(4, 50);
  sheet.Cells(1, 1).SetValue("abc");
  sheet.Cells(2, 3).SetValue("abcdef");
  sheet.AutoFitColumns();
  EXPECT_EQ(sheet.ColumnWidth(1), 3 + sheet::kAutoFitMargin);
  EXPECT_EQ(sheet.ColumnWidth(2), 200);
  EXPECT_EQ(sheet.ColumnWidth(3), 6 + sheet::kAutoFitMargin);
  EXPECT_EQ(sheet.ColumnWidth(4), 50);
  EXPECT_EQ(sheet.ColumnWidth(5), std::nullopt);
}

// The second fit has to shrink the column from 40 characters to 1, so a fit may not treat its own
// earlier result as a minimum.
TEST_F(AutoFit, RefitsAfterAColumnChanges) {
  sheet.Cells(1, 1).SetValue(std::string(40, 'x'));
  sheet.AutoFitColumns();
  sheet.Cells(1, 1).SetValue("x");
  sheet.AutoFitColumns();
  EXPECT_EQ(sheet.ColumnWidth(1), 1 + sheet::kAutoFitMargin);
}

TEST_F(AutoFit, RowHeightsFollowTheMostLinesWithinTheLimit) {
  sheet.Cells(1, 1).SetValue("one line");
  sheet.Cells(2, 1).SetValue("one");
  sheet.Cells(2, 2).SetValue("one\ntwo\nthree");
  // Forty line feeds make 41 lines, enough to reach the height limit.
  sheet.Cells(4, 2).SetValue(std::string(40, '\n'));
  sheet.AutoFitRows();
  EXPECT_EQ(sheet.RowHeight(1), sheet::kPointsPerLine);
  EXPECT_EQ(sheet.RowHeight(2), 3 * sheet::kPointsPerLine);
  EXPECT_EQ(sheet.RowHeight(3), std::nullopt);  // no text: the default height
  EXPECT_EQ(sheet.RowHeight(4), sheet::kMaxRowHeight);
  EXPECT_EQ(sheet.RowHeight(5), std::nullopt);
}

// A line wider than its column wraps, at blanks where it has them, and its
// row grows to show every line.
TEST_F(AutoFit, ALineWiderThanItsColumnWrapsAndItsRowGrows) {
  const std::string formula_1264 = [] {
    // Whole pieces of 26 characters overshoot to 49 of them, 1274 characters, and the cut then
    // gives exactly 1264.
    std::string formula;
    while (formula.size() < 1264) formula += "IF(@ISMBR(\"Jan\"), 1, 0) + ";
    return formula.substr(0, 1264);
  }();
  // A line holds one character less than the column's width: 99 fit in a width of 100. Width 10
  // leaves 9, so "aaaa bbbb" fills the first line and "cccc" goes to the second. Width 11 leaves
  // 10, so 25 characters split into 10, 10 and 5. Width 6 leaves 5, room for two wide characters
  // but not three.
  const struct {
    const char* label;
    std::string text;
    double width;
    bool wraps;
    // A double because the height limit divided by the height of a line need not be a whole
    // number.
    double lines;
  } cases[] = {
      {"Fits", std::string(99, 'x'), 100, false, 1},
      {"OneCharacterTooMany", std::string(100, 'x'), 100, true, 2},
      {"LineFeed", "a\nb", 100, true, 2},
      {"WordsWrapAtBlanks", "aaaa bbbb cccc", 10, true, 2},
      {"AWordWiderThanTheLineIsCut", std::string(25, 'x'), 11, true, 3},
      {"WideCharactersTakeTwoColumns", "\xE5\x90\x8D\xE5\x90\x8D\xE5\x90\x8D", 6, true, 2},
      // A long formula in the widest column.
      {"LongFormula", formula_1264, sheet::kMaxColumnWidth, true, 6},
      {"TallerThanTheFormatAllows", std::string(40 * 254, 'x'), sheet::kMaxColumnWidth, true,
       sheet::kMaxRowHeight / sheet::kPointsPerLine},
  };
  for (const auto& c : cases) {
    // A new application for each case keeps the width and text of one case out of the next.
    sheet::Application fresh;
    sheet::Worksheet& s = fresh.AddWorkbook().ActiveSheet();
    s.Cells(1, 2).SetValue(c.text);
    // The width has to be there before the rows are fitted, since it decides how many lines the
    // text takes.
    s.SetColumnWidth(2, c.width);
    s.AutoFitRows();
    EXPECT_EQ(s.WrapsText(1, 2), c.wraps) << c.label;
    EXPECT_EQ(s.RowHeight(1), c.lines * sheet::kPointsPerLine) << c.label;
  }
}

// Without a width of its own a column wraps only at line feeds; after
// AutoFit only a line wider than the widest column wraps.
TEST_F(AutoFit, WrapsByWidthOnlyWhereTheColumnHasOne) {
  sheet.Cells(1, 1).SetValue(std::string(300, 'x'));
  sheet.Cells(2, 1).SetValue("short");
  // The longest unbroken text that still fits the widest column on one line.
  sheet.Cells(3, 1).SetValue(std::string(254, 'x'));
  EXPECT_FALSE(sheet.WrapsText(1, 1));
  sheet.AutoFitColumns();
  EXPECT_TRUE(sheet.WrapsText(1, 1));
  EXPECT_FALSE(sheet.WrapsText(2, 1));
  EXPECT_FALSE(sheet.WrapsText(3, 1));
  EXPECT_FALSE(sheet.WrapsText(4, 1)) << "no text";
}

TEST_F(AutoFit, LeavesAnEmptySheetAtItsDefaults) {
  sheet.AutoFitColumns();
  sheet.AutoFitRows();
  EXPECT_EQ(sheet.ColumnWidth(1), std::nullopt);
  EXPECT_EQ(sheet.RowHeight(1), std::nullopt);
}

TEST_F(AutoFit, ColumnWidthsOutsideTheFormatAreRefused) {
  // NaN compares false with every bound, so a check that merely asks whether the width is too
  // small or too large would let it in.
  for (const double width : {-1.0, 255.5, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(sheet.SetColumnWidth(1, width), sheet::SheetError) << width;
  }
  EXPECT_THROW(sheet.SetColumnWidth(0, 10), sheet::SheetError);
  EXPECT_THROW(sheet.SetColumnWidth(sheet::kMaxColumns + 1, 10), sheet::SheetError);
  // None of the refused calls left a width behind.
  EXPECT_EQ(sheet.ColumnWidth(1), std::nullopt);
}

}  // namespace
