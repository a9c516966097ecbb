/*
 * Checks that the functions which make change entries fill in the kind, the property and the old
 * and new values beside the text. The entries are made while the table of cases is built; the one
 * parameterized test then compares five fields of each. For most forms the expected text comes
 * from the matching text function or constant, so these cases tie an entry to that text and do not
 * pin its wording.
 */
#include "src/compare/change_entries.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "src/compare/change_texts.h"

namespace compare {
namespace {

using std::nullopt;

// One form of entry with the fields it should have. An optional left at nullopt means that the
// entry carries no such value, which differs from an empty string.
struct EntryCase {
  // Also the name of the test, so it must be unique and made of letters, digits or underscores, as
  // GoogleTest demands.
  std::string form;
  ChangeEntry produced;
  // The text the form's text function gives: an entry never says anything else.
  std::string text;
  // The change without its values, such as "Added Alias" for the text Added Alias "Sales". Where a
  // text holds no values, the kind is the whole text.
  std::string kind;
  // The label passed in, or one the form supplies itself: "Parent" for a move, "Name" for a
  // rename, "UDA" for a UDA.
  std::optional<std::string> property;
  // Unset for additions, which have nothing to show from the original side.
  std::optional<std::string> old_value;
  // Unset for removals. For an added shared member it holds the parent, "Qtr2" in the table.
  std::optional<std::string> new_value;
  friend void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.form; }
};

class ChangeEntriesTest : public testing::TestWithParam<EntryCase> {};

// The checks are EXPECTs, so one run shows each field that differs, not just the first.
TEST_P(ChangeEntriesTest, CarriesTheTextAndTheValuesItWasMadeFrom) {
  const EntryCase& c = GetParam();
  EXPECT_EQ(c.produced.text, c.text);
  EXPECT_EQ(c.produced.kind, c.kind);
  EXPECT_EQ(c.produced.property, c.property);
  EXPECT_EQ(c.produced.old_value, c.old_value);
  EXPECT_EQ(c.produced.new_value, c.new_value);
}

// The values are those compared, not what the text shows of them: a quote,
// a line feed or a tab stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Forms, ChangeEntriesTest,
    testing::Values(EntryCase{"AddedValue", AddedValueEntry("Alias", "Sales"),
                              AddedValueText("Alias", "Sales"), "Added Alias", "Alias", nullopt,
                              "Sales"},
                    EntryCase{"RemovedValue", RemovedValueEntry("Comment", "say \"hi\"\t!"),
                              RemovedValueText("Comment", "say \"hi\"\t!"), "Removed Comment",
                              "Comment", "say \"hi\"\t!", nullopt},
                    EntryCase{"ChangedValue", ChangedValueEntry("Formula", "a\r\n+b;", "a-b;"),
                              ChangedValueText("Formula", "a\r\n+b;", "a-b;"), "Changed Formula",
                              "Formula", "a\r\n+b;", "a-b;"},
                    EntryCase{"ChangedAttribute",
                              ChangedValueEntry(AttributePropertyLabel("Size"), "26", "29"),
                              ChangedValueText("Size Attribute", "26", "29"),
                              "Changed Size Attribute", "Size Attribute", "26", "29"},
                    EntryCase{"Moved", MovedEntry("Qtr1", "Qtr2"), MovedText("Qtr1", "Qtr2"),
                              "Moved", "Parent", "Qtr1", "Qtr2"},
                    EntryCase{"Renamed", RenamedEntry("Area", "Region"), RenamedText("Region"),
                              "Renamed", "Name", "Area", "Region"},
                    EntryCase{"NotFound", NotFoundEntry(), std::string(kNotFoundText),
                              std::string(kNotFoundText), nullopt, nullopt, nullopt},
                    EntryCase{"SharedNotFound", SharedMemberNotFoundEntry(),
                              std::string(kSharedMemberNotFoundText),
                              std::string(kSharedMemberNotFoundText), nullopt, nullopt, nullopt},
                    EntryCase{"UdaRemoved", UdaRemovedEntry("Flow"), UdaRemovedText("Flow"),
                              "Removed UDA", "UDA", "Flow", nullopt},
                    EntryCase{"UdaAdded", UdaAddedEntry("Flow"), UdaAddedText("Flow"), "Added UDA",
                              "UDA", nullopt, "Flow"},
                    EntryCase{"MemberAdded", MemberAddedEntry(), std::string(kMemberAddedText),
                              std::string(kMemberAddedText), nullopt, nullopt, nullopt},
                    EntryCase{"SharedMemberAdded", SharedMemberAddedEntry("Qtr2"),
                              SharedMemberAddedText("Qtr2"), "Added (Shared Member)", "Parent",
                              nullopt, "Qtr2"},
                    EntryCase{"Fixed", FixedEntry("A fixed text."), "A fixed text.",
                              "A fixed text.", nullopt, nullopt, nullopt}),
    [](const testing::TestParamInfo<EntryCase>& info) { return info.param.form; });

}  // namespace
}  // namespace compare
