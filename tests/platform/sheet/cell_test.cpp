/*
 * Exercises writing, reading and moving between cells: what text is stored for a value, which
 * values and positions are refused, and how the used range and the active cell follow. Tests write
 * through a cell handle and read back through a newly fetched one or through the sheet, so they
 * see what the sheet holds. Refusals arrive as SheetError, and a refused value must leave the
 * earlier text in place.
 */
#include <cstdint>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sheet/spreadsheet.h"

namespace {

using ::testing::HasSubstr;

// Repeats a whole piece, so a two-byte character stays intact; the fill constructor of std::string
// can repeat just a single byte.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class Cells : public ::testing::Test {
 protected:
  // The two references below lead into this application, so it has to be declared, and thus built,
  // before them.
  sheet::Application application;
  sheet::Workbook& workbook = application.AddWorkbook();
  sheet::Worksheet& sheet = workbook.ActiveSheet();
};

struct StoredCase {
  std::string value;
  std::string stored;
};

class StoringValues : public Cells, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoringValues, KeepsTheTextAsTextWithoutItsPrefix) {
  sheet.Cells(2, 3).SetValue(GetParam().value);
  EXPECT_EQ(sheet.Cells(2, 3).Text(), GetParam().stored);
}

// One leading apostrophe is dropped at most, so "''quoted" keeps its second. The text with a NUL
// passes its length, 3 + 1 + 4 = 8, because building a string from a plain literal would stop at
// the NUL. The noncharacter's three bytes become one U+FFFD.
INSTANTIATE_TEST_SUITE_P(Values, StoringValues,
                         ::testing::Values(
                             // The apostrophe is the text prefix, not part of the text.
                             StoredCase{"'12", "12"}, StoredCase{"''quoted", "'quoted"},
                             StoredCase{"it's", "it's"},
                             // Texts that a spreadsheet would take for formulas stay texts.
                             StoredCase{"=SUM(A1)", "=SUM(A1)"}, StoredCase{"+1", "+1"},
                             StoredCase{"-x", "-x"}, StoredCase{"@x", "@x"},
                             StoredCase{"Line one\nLine two", "Line one\nLine two"},
                             StoredCase{"tab\tand control \x01", "tab\tand control \x01"},
                             // What no workbook file can hold shows as U+FFFD.
                             StoredCase{std::string("nul\0here", 8), "nul\xEF\xBF\xBDhere"},
                             StoredCase{"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
                             StoredCase{"nonchar \xEF\xBF\xBE", "nonchar \xEF\xBF\xBD"}));

TEST_F(Cells, AnEmptyValueEmptiesTheCell) {
  sheet.Cells(3, 2).SetValue("x");
  // This cell stays filled, so once the cell at row 3, column 2 is emptied the used range must
  // shrink back to row 1, column 1.
  sheet.Cells(1, 1).SetValue("y");
  // A lone apostrophe is a prefix with no text after it, so it empties the cell just as "" does.
  for (const char* empty : {"", "'"}) {
    sheet.Cells(3, 2).SetValue("x");
    sheet.Cells(3, 2).SetValue(empty);
    // An emptied cell has no text at all, which reads as a null pointer and not as an empty
    // string.
    EXPECT_EQ(sheet.CellText(3, 2), nullptr) << empty;
    EXPECT_EQ(sheet.LastUsedRow(), 1) << empty;
    EXPECT_EQ(sheet.LastUsedColumn(), 1) << empty;
  }
}

struct LengthCase {
  std::string label;
  std::string value;
  bool accepted;
};

class TextLengthLimit : public Cells, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(TextLengthLimit, CountsCharactersAfterThePrefix) {
  if (GetParam().accepted) {
    sheet.Cells(1, 1).SetValue(GetParam().value);
    EXPECT_FALSE(sheet.Cells(1, 1).Text().empty());
  } else {
    // An earlier text shows whether a refused value leaves the cell as it was.
    sheet.Cells(1, 1).SetValue("before");
    // Caught by hand because the message is checked too: it must name the limit and the cell.
    try {
      sheet.Cells(1, 1).SetValue(GetParam().value);
      FAIL() << "accepted";
    } catch (const sheet::SheetError& error) {
      EXPECT_THAT(error.what(), HasSubstr("32767"));
      EXPECT_THAT(error.what(), HasSubstr("A1"));
    }
    EXPECT_EQ(sheet.Cells(1, 1).Text(), "before");
  }
}

// Bytes do not count: 32767 two-byte characters take 65534 bytes and are accepted. The text with
// the prefix is 32768 characters long as passed in, but 32767 once the apostrophe is gone.
INSTANTIATE_TEST_SUITE_P(
    Lengths, TextLengthLimit,
    ::testing::Values(LengthCase{"ascii_at_limit", std::string(32767, 'x'), true},
                      LengthCase{"ascii_over", std::string(32768, 'x'), false},
                      LengthCase{"prefix_not_counted", "'" + std::string(32767, 'x'), true},
                      LengthCase{"two_byte_at_limit", Repeat("\xC3\xA9", 32767), true},
                      LengthCase{"two_byte_over", Repeat("\xC3\xA9", 32768), false}),
    [](const auto& info) { return info.param.label; });

struct PositionCase {
  int row;
  int column;
  bool inside;
};

class CellPositions : public Cells, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(CellPositions, AreRefusedOutsideTheSheet) {
  const auto [row, column, inside] = GetParam();
  if (inside) {
    EXPECT_EQ(sheet.Cells(row, column).Row(), row);
    // From row 1, column 1, an offset of row - 1 and column - 1 lands on the same position, so
    // both ways of reaching a cell are held to the same bounds.
    EXPECT_EQ(sheet.Cells(1, 1).Offset(row - 1, column - 1).Column(), column);
  } else {
    EXPECT_THROW(sheet.Cells(row, column), sheet::SheetError);
    EXPECT_THROW(sheet.Cells(1, 1).Offset(row - 1, column - 1), sheet::SheetError);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, CellPositions,
                         ::testing::Values(PositionCase{1, 1, true},
                                           PositionCase{sheet::kMaxRows, sheet::kMaxColumns, true},
                                           PositionCase{0, 1, false}, PositionCase{1, 0, false},
                                           PositionCase{sheet::kMaxRows + 1, 1, false},
                                           PositionCase{1, sheet::kMaxColumns + 1, false}));

TEST_F(Cells, OffsetDoesNotOverflowOnHugeDistances) {
  const sheet::Cell last = sheet.Cells(sheet::kMaxRows, sheet::kMaxColumns);
  // Adding INT32_MAX to the last row does not fit in an int, and signed overflow is undefined, so
  // the bounds check has to work without forming that sum in an int.
  EXPECT_THROW(last.Offset(INT32_MAX, 0), sheet::SheetError);
  EXPECT_THROW(sheet.Cells(1, 1).Offset(INT32_MIN, INT32_MIN), sheet::SheetError);
}

TEST_F(Cells, RowsWrittenAtTheActiveCellMoveItDown) {
  for (int row = 0; row < 3; ++row) {
    // Fetched anew in each round, because the last step of the round before moved the active cell.
    sheet::Cell active = application.ActiveCell();
    active.SetValue("label " + std::to_string(row));
    active.Offset(0, 1).SetValue("text " + std::to_string(row));
    active.Offset(1, 0).Activate();
  }
  // The third round activates row 4 without writing there, so the used range below still ends at
  // row 3.
  EXPECT_EQ(application.ActiveCell().Row(), 4);
  EXPECT_EQ(sheet.Cells(3, 1).Text(), "label 2");
  EXPECT_EQ(sheet.Cells(3, 2).Text(), "text 2");
  EXPECT_EQ(sheet.LastUsedRow(), 3);
  EXPECT_EQ(sheet.LastUsedColumn(), 2);
}

}  // namespace
