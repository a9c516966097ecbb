#include "src/common/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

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

TEST(EqualNoCaseTest, IgnoresLetterCaseInEveryScript) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Sales", "SALES", true},
      {"Äpfel", "äPFEL", true},
      {"Straße", "STRASSE", true},
      {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"Sales", "Sale", false},
      {"résumé", "resume", false},
      {"\xff\xfe", "\xff\xfe", true},
      {"\xff", "\xfe", false},
      // ASCII first, then a sign that folds into ASCII (KELVIN SIGN into k).
      {"K\xE2\x84\xAA", "kk", true},
      {"Sales", "Sales Q1", false},
      {"abc", "abd", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::EqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(common::FoldCase(c.a) == common::FoldCase(c.b), c.equal) << c.a << " / " << c.b;
  }
}

TEST(TextSortKeyTest, OrdersAsTheTextComparison) {
  const char* texts[] = {"Actuals", "budget", "Budget", "Plan", "plan",
                         "Ärger",   "arg",    "zebra",  ""};
  for (const char* a : texts) {
    for (const char* b : texts) {
      EXPECT_EQ(common::CompareBinary(common::TextSortKey(a), common::TextSortKey(b)),
                common::CompareTextNoCase(a, b))
          << a << " / " << b;
    }
  }
}

TEST(GroupedDigitsTest, GroupsThreeDigitsFromTheRight) {
  const struct {
    uint64_t number;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {65530, "65,530"},
      {1048570, "1,048,570"},
      {18446744073709551615u, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) EXPECT_EQ(common::GroupedDigits(c.number), c.expected);
}

}  // namespace
