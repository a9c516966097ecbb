// The two property comparisons: at most one row each, with the texts of
// the change.
#include "src/compare/property_comparison.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "src/compare/direct_scope.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

// Puts pairs of values through CompareTextProperty and CompareCodedProperty and checks the row
// text that reaches a recording sink. The fixture builds its scope on empty handles, so no outline
// is opened. Each parameterised test makes one comparison and then reads the sink back through
// OnlyRow(), where an empty optional stands for no row.
class PropertyComparisonTest : public ::testing::Test {
 protected:
  // The one row written, or none.
  std::optional<Row> OnlyRow() const {
    // EXPECT rather than ASSERT, which needs a function returning void. With two rows the test is
    // marked failed, yet the first row is still returned and checked.
    EXPECT_LE(sink_.rows.size(), 1u);
    if (sink_.rows.empty()) return std::nullopt;
    return sink_.rows[0];
  }

  OlapStatus last_status_ = 0;
  MatchedMembers matched_;
  SharedOccurrenceChains shared_chains_;
  RecordingSink sink_;
  common::RunProgress progress_;
  // Declared last because its initializer uses the members above, and members are constructed in
  // the order of their declaration.
  DirectScope scope_{{{}, last_status_, matched_, shared_chains_, sink_, progress_, {}}};
};

struct TextPropertyCase {
  std::string old_value;
  std::string new_value;
  // The whole text of the expected row; std::nullopt means that no row may be written, which
  // differs from a row with an empty text.
  std::optional<std::string> text;
  // GoogleTest finds this by argument-dependent lookup and shows the pair of values when a case
  // fails.
  friend void PrintTo(const TextPropertyCase& c, std::ostream* out) {
    *out << '"' << c.old_value << "\" to \"" << c.new_value << '"';
  }
};

class TextPropertyTest : public PropertyComparisonTest,
                         public ::testing::WithParamInterface<TextPropertyCase> {};

TEST_P(TextPropertyTest, WritesAtMostOneRow) {
  CompareTextProperty(scope_, "Sales", kAliasLabel, GetParam().old_value, GetParam().new_value);
  const std::optional<Row> row = OnlyRow();
  // Both sides are optionals, so a missing row, an unexpected row and a wrong text all fail in
  // this one check.
  EXPECT_EQ(row ? std::optional(row->text) : std::nullopt, GetParam().text);
  if (row) {
    EXPECT_EQ(row->label, "Sales");
  }
}

// Values that differ only in letter case count as equal, for letters outside ASCII too, and quotes
// within a value appear unescaped.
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
  // A reference, so the property named in a case must outlive the registered cases.
  const CodedProperty& property;
  int16_t old_code;
  int16_t new_code;
  std::optional<std::string> text;
  friend void PrintTo(const CodedPropertyCase& c, std::ostream* out) {
    *out << c.property.label << ' ' << c.old_code << " to " << c.new_code;
  }
};

class CodedPropertyTest : public PropertyComparisonTest,
                          public ::testing::WithParamInterface<CodedPropertyCase> {};

TEST_P(CodedPropertyTest, WritesTheLabelsOfTwoDifferentCodes) {
  const CodedPropertyCase& c = GetParam();
  CompareCodedProperty(scope_, "Jan", c.property, c.old_code, c.new_code);
  const std::optional<Row> row = OnlyRow();
  EXPECT_EQ(row ? std::optional(row->text) : std::nullopt, c.text);
}

// Equal codes, as in 2 to 2 and 9 to 9, write nothing. For kConsolidation, 0 to 5 must read "Add"
// to "NoOp".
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
}  // namespace compare::testing
