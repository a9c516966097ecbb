/*
 * Pins the wording of the change texts and the labels of the coded properties. The first part
 * compares the result of each text function or constant with a literal written out here, so a
 * change of wording fails even if code and constant change together. The second part runs through
 * each label table from one code below its start to one past its end, which covers the labels,
 * their order and the fallback to a number.
 */
#include "src/compare/change_texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace compare {
namespace {

// One text as the code gives it, made while the table is built, beside the literal it must equal.
struct TextCase {
  // Names the test, so it has to be unique and free of spaces and punctuation.
  std::string form;
  std::string produced;
  std::string expected;
  friend void PrintTo(const TextCase& c, std::ostream* out) { *out << c.form; }
};

class ChangeTextsTest : public testing::TestWithParam<TextCase> {};

TEST_P(ChangeTextsTest, ReadsExactly) {
  EXPECT_EQ(GetParam().produced, GetParam().expected);
}

// Values go between quotes as they are, a quote inside one included.
INSTANTIATE_TEST_SUITE_P(
    Forms, ChangeTextsTest,
    testing::Values(
        TextCase{"AddedValue", AddedValueText("Alias", "Sales"), "Added Alias \"Sales\""},
        TextCase{"RemovedValue", RemovedValueText("Comment", "say \"hi\""),
                 "Removed Comment \"say \"hi\"\""},
        TextCase{"ChangedValue", ChangedValueText("Formula", "a+b;", "a-b;"),
                 "Changed Formula\nOld Value: \"a+b;\"\nNew Value: \"a-b;\""},
        TextCase{"ChangedToEmpty", ChangedValueText("Alias", "", "x"),
                 "Changed Alias\nOld Value: \"\"\nNew Value: \"x\""},
        TextCase{"Moved", MovedText("Qtr1", "Qtr2"),
                 "Moved\nOld Parent: \"Qtr1\"\nNew Parent: \"Qtr2\""},
        TextCase{"Renamed", RenamedText("Region"), "Renamed to \"Region\""},
        TextCase{"NotFound", std::string(kNotFoundText),
                 "Deleted or unable to locate by name/alias."},
        TextCase{"SharedNotFound", std::string(kSharedMemberNotFoundText),
                 "Deleted (shared member)."},
        TextCase{"UdaRemoved", UdaRemovedText("Flow"), "Removed UDA \"Flow\""},
        TextCase{"UdaAdded", UdaAddedText("Flow"), "Added UDA \"Flow\""},
        TextCase{"MemberAdded", std::string(kMemberAddedText),
                 "Added or unable to locate by name/alias."},
        TextCase{"SharedMemberAdded", SharedMemberAddedText("Qtr2"),
                 "Added (Shared Member Under [Qtr2])"},
        TextCase{"AttributeLabel", AttributePropertyLabel("Caffeinated"), "Caffeinated Attribute"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.form; });

// Every label of every coded property, as the report shows it, and codes
// outside a table as their numbers.
TEST(CodeLabelTest, ShowsTheLabelOfEachCodeAndTheNumberOfAnyOther) {
  struct Expected {
    const CodedProperty& property;
    std::string label;
    std::string codes;  // the labels of codes -1 to the table's size, joined by "|"
  };
  // A table's size can be read off its string: the flags have two labels, so codes -1, 0, 1 and 2
  // give "-1|False|True|2".
  const Expected expected[] = {
      {kDimensionStorageOption, "Dimension Storage option", "-1|Dense|Sparse|2"},
      {kDimensionCategory, "Dimension Category",
       "-1|None|Accounts|Time|Country|Type|Currency Partition|6"},
      {kConsolidation, "Consolidation", "-1|Add|Subtract|Multiply|Divide|Percent|NoOp|6"},
      {kTwoPassFlag, "Two-Pass flag", "-1|False|True|2"},
      {kExpenseFlag, "Expense flag", "-1|False|True|2"},
      {kTimeBalanceOption, "Time Balance option", "-1|None|First|Last|Average|4"},
      {kTimeBalanceSkipOption, "Time Balance Skip option", "-1|None|Missing|Zero|Both|4"},
      {kStorageOption, "Storage option",
       "-1|Data|Never|Label|Share|Dynamic Calc and Store|Dynamic Calc|6"},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(e.property.label, e.label);
    std::string codes;
    const auto size = static_cast<int16_t>(e.property.code_labels.size());
    // Runs up to and including size, the first code without a label. Stopping one earlier would
    // leave the upper bound check of CodeLabel untried.
    for (int16_t code = -1; code <= size; ++code) {
      // No bar before the first code, so the joined string starts with "-1".
      codes += (code == -1 ? "" : "|") + CodeLabel(e.property.code_labels, code);
    }
    // Compares the whole table at once, so a failure shows every label in its place.
    EXPECT_EQ(codes, e.codes) << e.label;
  }
  // The ends of the int16_t range must come out as numbers too, without being used as an index.
  EXPECT_EQ(CodeLabel(kStorageOptionCodes, INT16_MAX), "32767");
  EXPECT_EQ(CodeLabel(kStorageOptionCodes, INT16_MIN), "-32768");
}

}  // namespace
}  // namespace compare
