/*
 * Checks how changes end up as rows in the report workbook. WriteChangeRow puts a label and a
 * cleaned-up text at the active cell and moves down; CompareTextProperty and CompareCodedProperty
 * compare two values and write such a row when they differ. The fixture gives each test a run with
 * a new workbook, and the tests read the written cells back. The active cell is the writing
 * position, so the order of calls is the order of the rows.
 */
#include "src/compare/change_row.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "src/compare/change_entries.h"
#include "src/report/cell_text_fit.h"
#include "tests/support/report_contents.h"

namespace compare {
namespace {

using test_support::ReportRow;

// Holds a run with a spreadsheet application and one report workbook, and reads back what was
// written there.
class ChangeRowTest : public ::testing::Test {
 protected:
  ChangeRowTest() {
    run_.SpreadsheetApp = std::make_unique<sheet::Application>();
    // The run keeps a pointer to a workbook that belongs to the application, so the application
    // has to be made first and kept as long as the pointer is used.
    run_.ReportWorkbook = &run_.SpreadsheetApp->AddWorkbook();
  }

  std::vector<ReportRow> Rows() const {
    // Takes the first sheet; at() throws if the workbook has none.
    return test_support::WorkbookContents(*run_.ReportWorkbook).at(0).rows;
  }
  // The one row written, or none.
  std::optional<ReportRow> OnlyRow() const {
    const std::vector<ReportRow> rows = Rows();
    // A second row fails the test here, yet the first is still returned, so the caller's own
    // checks run too.
    EXPECT_LE(rows.size(), 1u);
    if (rows.empty()) return std::nullopt;
    return rows[0];
  }

  run::RunState run_;
};

TEST_F(ChangeRowTest, WritesLabelAndTextSideBySideAndMovesDownOneRow) {
  // A start away from the top left corner shows that rows follow the active cell. The three writes
  // fill rows 5, 6 and 7 and leave the active cell at row 8, still in column 3; "Feb" is thus
  // found at (6, 3) with its text at (6, 4).
  run_.ReportWorkbook->ActiveSheet().Cells(5, 3).Activate();
  WriteChangeRow(run_, "Jan", NotFoundEntry());
  WriteChangeRow(run_, "Feb", MemberAddedEntry());
  WriteChangeRow(run_, "Mar", NotFoundEntry());
  const sheet::Cell active = run_.SpreadsheetApp->ActiveCell();
  EXPECT_EQ(active.Row(), 8);
  EXPECT_EQ(active.Column(), 3);
  const sheet::Worksheet& sheet = run_.ReportWorkbook->ActiveSheet();
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(sheet.CellText(6, 3), nullptr);
  EXPECT_EQ(*sheet.CellText(6, 3), "Feb");
  ASSERT_NE(sheet.CellText(6, 4), nullptr);
  EXPECT_EQ(*sheet.CellText(6, 4), kMemberAddedText);
}

// A change text as passed in, and as the cell should hold it.
struct CleanUpCase {
  std::string text;
  std::string cell;
  friend void PrintTo(const CleanUpCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.text);
  }
};

class ChangeTextCleanUpTest : public ChangeRowTest,
                              public ::testing::WithParamInterface<CleanUpCase> {};

TEST_P(ChangeTextCleanUpTest, JoinsCrLfLinesAndWidensTabs) {
  // Just the text is set; the other fields of the entry keep their defaults.
  WriteChangeRow(run_, "Profit", run::ChangeEntry{GetParam().text});
  EXPECT_EQ(OnlyRow(), (ReportRow{"Profit", GetParam().cell}));
}

// A CR LF pair is dropped with nothing put in its place, so the two formula lines meet as "Sales"-
// "COGS"; and a tab becomes four spaces. In "a\r\r\n\nb" the middle pair goes, which brings the
// outer two characters together as a new pair that is not looked at again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeTextCleanUpTest,
    ::testing::Values(CleanUpCase{"\"Sales\"\r\n- \"COGS\";", "\"Sales\"- \"COGS\";"},
                      CleanUpCase{"a\tb", "a    b"},
                      // Line feeds between the lines of a change text stay,
                      // and so does a carriage return on its own.
                      CleanUpCase{"Old\nNew", "Old\nNew"}, CleanUpCase{"a\rb", "a\rb"},
                      // One pass: a pair made by removing another stays.
                      CleanUpCase{"a\r\r\n\nb", "a\r\nb"},
                      // Pairs go first, so a tab after one still widens.
                      CleanUpCase{"x\r\n\ty", "x    y"}));

// The cell stores a label without its text prefix: a label that needs one
// comes out as it went in, never with an apostrophe of ours.
TEST_F(ChangeRowTest, KeepsEveryLabelAsItIs) {
  // Apart from "Sales", these are labels a spreadsheet could take for something else: "007" as the
  // number 7, "True" as a truth value, a leading apostrophe as the text prefix.
  const std::vector<std::string> labels = {"Sales",      "12",   "007",     " 42 ",
                                           "2024-01-31", "True", "'Quoted", "''"};
  for (const std::string& label : labels) WriteChangeRow(run_, label, NotFoundEntry());
  std::vector<std::string> stored;
  for (const ReportRow& row : Rows()) stored.push_back(row.label);
  EXPECT_EQ(stored, labels);
}

TEST_F(ChangeRowTest, CutsTextsAndLabelsTooLongForACell) {
  // The old value has 16383 characters and the new one 16385, together 32768 before the words and
  // quotes around them are counted. Neither is too long alone; the joined text is.
  const std::string formula(16383, 'f');
  // Digits only, so this label looks like a number as well as being ten characters over the limit.
  const std::string label(sheet::kMaxCellCharacters + 10, '1');
  WriteChangeRow(run_, label, ChangedValueEntry(kFormulaLabel, formula, formula + "+1"));
  const std::optional<ReportRow> row = OnlyRow();
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->label.ends_with(" more characters not shown]")) << row->label.substr(0, 40);
  // The label has to stay within the limit, while the text below has to fill it exactly, the
  // closing note about the characters not shown included.
  EXPECT_LE(report::CellCharacterCount(row->label), size_t{sheet::kMaxCellCharacters});
  EXPECT_TRUE(row->text.starts_with("Changed Formula\nOld Value: \"ff"));
  EXPECT_TRUE(row->text.ends_with(" more characters not shown]"));
  EXPECT_EQ(report::CellCharacterCount(row->text), size_t{sheet::kMaxCellCharacters});
}

// A RunState as constructed has no application or workbook. Writing must then throw SheetError, so
// that callers meet the same exception as for a failed spreadsheet call.
TEST(ChangeRowWithoutSpreadsheetTest, FailsLikeASpreadsheetCall) {
  run::RunState run;
  EXPECT_THROW(WriteChangeRow(run, "Jan", NotFoundEntry()), sheet::SheetError);
  // The two values must differ here: equal ones call for no row, so nothing would be written.
  EXPECT_THROW(CompareTextProperty(run, "Jan", kAliasLabel, "", "January"), sheet::SheetError);
}

// Two values of one property and the text of the row they give; nullopt where no row is expected.
struct TextPropertyCase {
  std::string old_value;
  std::string new_value;
  std::optional<std::string> text;
  friend void PrintTo(const TextPropertyCase& c, std::ostream* out) {
    *out << '"' << c.old_value << "\" to \"" << c.new_value << '"';
  }
};

class TextPropertyTest : public ChangeRowTest,
                         public ::testing::WithParamInterface<TextPropertyCase> {};

TEST_P(TextPropertyTest, WritesAtMostOneRow) {
  CompareTextProperty(run_, "Sales", kAliasLabel, GetParam().old_value, GetParam().new_value);
  const std::optional<ReportRow> row = OnlyRow();
  // Turns a missing row into nullopt, so that "no row" and "a row with this text" are checked by
  // one comparison.
  EXPECT_EQ(row ? std::optional(row->text) : std::nullopt, GetParam().text);
  if (row) {
    EXPECT_EQ(row->label, "Sales");
  }
}

// An empty side selects the form: empty to "Revenue" is an addition, the reverse a removal, and
// two filled values a change. Letter case does not count as a difference, for letters outside
// ASCII too, as the pair of capital and small A umlaut shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPropertyTest,
    ::testing::Values(TextPropertyCase{"", "Revenue", "Added Alias \"Revenue\""},
                      TextPropertyCase{"Revenue", "", "Removed Alias \"Revenue\""},
                      TextPropertyCase{"Revenue", "Turnover",
                                       "Changed Alias\nOld Value: \"Revenue\"\nNew Value: "
                                       "\"Turnover\""},
                      TextPropertyCase{"Say \"x\"", "Say \"y\"",
                                       "Changed Alias\nOld Value: \"Say \"x\"\"\nNew Value: "
                                       "\"Say \"y\"\""},
                      TextPropertyCase{"Revenue", "REVENUE", std::nullopt},
                      TextPropertyCase{"\u00C4pfel", "\u00E4pfel", std::nullopt},
                      TextPropertyCase{"", "", std::nullopt},
                      // A blank is not empty.
                      TextPropertyCase{" ", "", "Removed Alias \" \""}));

struct CodedPropertyCase {
  // A reference, so the property must outlive the case; the table below passes constants.
  const CodedProperty& property;
  int16_t old_code;
  int16_t new_code;
  std::optional<std::string> text;
  friend void PrintTo(const CodedPropertyCase& c, std::ostream* out) {
    *out << c.property.label << ' ' << c.old_code << " to " << c.new_code;
  }
};

class CodedPropertyTest : public ChangeRowTest,
                          public ::testing::WithParamInterface<CodedPropertyCase> {};

// Two equal codes give no row, even when the table has no label for them, as with 9 and 9.
TEST_P(CodedPropertyTest, WritesTheLabelsOfTwoDifferentCodes) {
  const CodedPropertyCase& c = GetParam();
  CompareCodedProperty(run_, "Jan", c.property, c.old_code, c.new_code);
  const std::optional<ReportRow> row = OnlyRow();
  EXPECT_EQ(row ? std::optional(row->text) : std::nullopt, c.text);
}

// Codes are looked up by position from 0: for consolidation 0 is "Add" and 5 is "NoOp". Category 2
// is "Time", but 6 lies just past the last label and so appears as "6".
INSTANTIATE_TEST_SUITE_P(
    Cases, CodedPropertyTest,
    ::testing::Values(
        CodedPropertyCase{kConsolidation, 0, 5,
                          "Changed Consolidation\nOld Value: \"Add\"\nNew Value: \"NoOp\""},
        CodedPropertyCase{kTwoPassFlag, 1, 0,
                          "Changed Two-Pass flag\nOld Value: \"True\"\nNew Value: \"False\""},
        CodedPropertyCase{kStorageOption, 2, 2, std::nullopt},
        // A code outside the table shows as its number.
        CodedPropertyCase{kDimensionCategory, 2, 6,
                          "Changed Dimension Category\nOld Value: \"Time\"\nNew Value: \"6\""},
        CodedPropertyCase{kTimeBalanceOption, 9, 9, std::nullopt}));

}  // namespace
}  // namespace compare
