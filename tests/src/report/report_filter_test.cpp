/*
 * Checks the helpers around the report filter: the note that describes it, the splitting of a list
 * of names, and the test for a known property name.
 */
#include "src/report/report_filter.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(ReportFilterTest, NoteSaysWhatIsLeftOut) {
  const struct {
    ReportFilter filter;
    std::string note;
  } cases[] = {
      {{}, ""},
      {{{"Product"}, {}}, "only the dimension \"Product\""},
      {{{"Product", "Market", "Year"}, {}},
       "only the dimensions \"Product\", \"Market\" and \"Year\""},
      {{{}, {"comment", "formula"}}, "changes of comment and formula ignored"},
      {{{"Product"}, {"UDA"}}, "only the dimension \"Product\"; changes of UDA ignored"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FilterNote(c.filter), c.note);
    // The note is empty exactly when the filter leaves nothing out.
    EXPECT_EQ(c.filter.Filters(), !c.note.empty());
  }
}

TEST(ReportFilterTest, SplitsAListAtItsCommas) {
  EXPECT_EQ(SplitNameList("comment,formula"), (std::vector<std::string>{"comment", "formula"}));
  // The commas make four pieces; the blank one and the empty last one are dropped, and the others
  // lose their outer spaces but keep the inner ones.
  EXPECT_EQ(SplitNameList(" Two-Pass flag , ,Wheel Size Attribute,"),
            (std::vector<std::string>{"Two-Pass flag", "Wheel Size Attribute"}));
  EXPECT_EQ(SplitNameList(""), std::vector<std::string>{});
}

TEST(ReportFilterTest, KnowsThePropertiesThatChangesHave) {
  for (const char* name : {"comment", "FORMULA", "Two-Pass flag", "parent", "name", "uda",
                           "Wheel Size Attribute", "\xC3\x84pfel attribute"}) {
    EXPECT_TRUE(IsPropertyName(name)) << name;
  }
  // An attribute needs a name before the word, and "Moved" is a kind of change, not a property.
  for (const char* name : {"formla", "Attribute", " Attribute", "Moved", ""}) {
    EXPECT_FALSE(IsPropertyName(name)) << name;
  }
}

}  // namespace
}  // namespace report
