// Whether a member's parent in the modified outline is the same as in the
// original one: the rule that decides whether it moved.
#include "src/compare/same_parent.h"

#include <gtest/gtest.h>

namespace compare {
namespace {

TEST(SameParentTest, MatchesNamesAndAliasesInFourWaysLetterCaseIgnored) {
  const struct {
    ParentNames original;
    ParentNames modified;
    bool same;
  } cases[] = {
      {{"Qtr1", ""}, {"QTR1", ""}, true},
      // Renamed, the old name kept as an alias; or the alias became the name.
      {{"Profit", ""}, {"Margin", "profit"}, true},
      {{"Profit", "Margin"}, {"MARGIN", ""}, true},
      // Both renamed, the alias kept.
      {{"Profit", "Gross"}, {"Margin", "gross"}, true},
      // Two empty aliases are no common alias.
      {{"Profit", ""}, {"Margin", ""}, false},
      {{"Profit", "Gross"}, {"Margin", "Net"}, false},
      {{"Äpfel", ""}, {"äPFEL", ""}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameParent(c.original, c.modified), c.same)
        << c.original.name << "/" << c.original.alias << " and " << c.modified.name << "/"
        << c.modified.alias;
  }
}

}  // namespace
}  // namespace compare
