/*
 * Checks three text helpers: cutting at a NUL or trimming, sort keys, and joining words into a
 * list with "and".
 */
#include "src/common/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// A NUL ends the text and what precedes it keeps its blanks; only a text without one is trimmed,
// of spaces but not tabs. The s suffix keeps the NULs in the literals.
TEST(TrimAtNulTest, CutsAtTheFirstNulOrTrimsBlanks) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\0abc"s, ""}, {"ab \0"s, "ab "}, {" ab "s, "ab"}, {"ab\0cd\0"s, "ab"},  {"  \0 x"s, "  "},
      {"", ""},       {"   ", ""},       {"a b", "a b"},  {"\tab\t", "\tab\t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::TrimAtNul(c.text), c.expected) << "text of " << c.text.size() << " bytes";
  }
}

TEST(TextSortKeyTest, OrdersAsTheTextComparison) {
  const char* texts[] = {"Actuals", "budget", "Budget", "Plan", "plan",
                         "Ärger",   "arg",    "zebra",  ""};
  for (const char* a : texts) {
    for (const char* b : texts) {
      // Comparing two keys by bytes must give the very result of the text comparison, for every
      // pair in both orders and for each text with itself.
      EXPECT_EQ(common::CompareBinary(common::TextSortKey(a), common::TextSortKey(b)),
                common::CompareTextNoCase(a, b))
          << a << " / " << b;
    }
  }
}

TEST(TextTest, EnumeratesAsASentenceDoes) {
  EXPECT_EQ(common::Enumerated({}), "");
  EXPECT_EQ(common::Enumerated({"a"}), "a");
  EXPECT_EQ(common::Enumerated({"a", "b"}), "a and b");
  EXPECT_EQ(common::Enumerated({"a", "b", "c"}), "a, b and c");
}

}  // namespace
