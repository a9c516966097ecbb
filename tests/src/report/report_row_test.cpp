// What a row's two cells receive: the label with the text prefix where a cell
// would read it otherwise, the change text cleaned up, each fitted to a cell.
#include "src/report/report_row.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/sheet/spreadsheet.h"
#include "platform/unicode/characters.h"

namespace report {
namespace {

struct CleanUpCase {
  std::string text;
  std::string entry;
  friend void PrintTo(const CleanUpCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.text);
  }
};

class ChangeTextEntryTest : public ::testing::TestWithParam<CleanUpCase> {};

TEST_P(ChangeTextEntryTest, JoinsCrLfLinesAndWidensTabs) {
  EXPECT_EQ(ChangeTextEntry(GetParam().text), GetParam().entry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeTextEntryTest,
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
TEST(LabelEntryTest, KeepsEveryLabelAsItIsInTheCell) {
  for (const std::string label :
       {"Sales", "12", "007", " 42 ", "2024-01-31", "True", "'Quoted", "''"}) {
    const std::string entry = LabelEntry(label);
    EXPECT_EQ(sheet::StoredCellText(entry), label);
    EXPECT_EQ(entry.starts_with('\''), label != "Sales") << label;
  }
}

TEST(CellEntriesTest, CutTextsAndLabelsTooLongForACell) {
  const std::string label(sheet::kMaxCellCharacters + 10, '1');
  const std::string label_entry = LabelEntry(label);
  EXPECT_TRUE(label_entry.ends_with(" more characters not shown]")) << label_entry.substr(0, 40);
  EXPECT_LE(unicode::CountCharacters(sheet::StoredCellText(label_entry)),
            size_t{sheet::kMaxCellCharacters});
  const std::string formula(16383, 'f');
  const std::string text =
      "Changed Formula\nOld Value: \"" + formula + "\"\nNew Value: \"" + formula + "+1\"";
  const std::string change_entry = ChangeTextEntry(text);
  EXPECT_TRUE(change_entry.starts_with("Changed Formula\nOld Value: \"ff"));
  EXPECT_TRUE(change_entry.ends_with(" more characters not shown]"));
  EXPECT_EQ(unicode::CountCharacters(change_entry), size_t{sheet::kMaxCellCharacters});
}

}  // namespace
}  // namespace report
