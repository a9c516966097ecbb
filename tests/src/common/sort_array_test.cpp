/*
 * Checks common::SortArray, which sorts strings in place, up or down, by bytes or by text without
 * regard to case. The table covers whole arrays, and the last test a span that is part of a longer
 * list. Besides the order itself, the cases fix where names that are equal as text end up.
 */
#include "src/common/sort_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using common::CompareMode;

struct SortCase {
  const char* name;
  std::vector<std::string> input;
  bool descending;
  CompareMode mode;
  std::vector<std::string> expected;
};

void PrintTo(const SortCase& c, std::ostream* os) {
  *os << c.name;
}

// The sort is not stable, and the tests hold it to that: "Budget" before "budget" comes out
// reversed, as does "budget" before "Budget". Replacing it with a stable sort would fail both
// cases. By bytes, capitals come before small letters, so descending puts "budget" ahead of
// "Plan".
const SortCase kCases[] = {
    {"BinaryPutsUpperCaseFirst", {"b", "A", "a"}, false, CompareMode::kBinary, {"A", "a", "b"}},
    {"TextIgnoresCase",
     {"Plan", "budget", "Budget", "Actuals"},
     false,
     CompareMode::kText,
     {"Actuals", "Budget", "budget", "Plan"}},
    {"ExchangeSequenceReversesNamesEqualInText",
     {"x", "Budget", "budget"},
     false,
     CompareMode::kText,
     {"budget", "Budget", "x"}},
    {"DescendingBinary",
     {"Plan", "budget", "Budget", "Actuals"},
     true,
     CompareMode::kBinary,
     {"budget", "Plan", "Budget", "Actuals"}},
    {"DescendingText", {"b", "C", "a"}, true, CompareMode::kText, {"C", "b", "a"}},
    {"Empty", {}, false, CompareMode::kBinary, {}},
    {"OneElement", {"only"}, true, CompareMode::kText, {"only"}},
    {"AlreadySorted", {"a", "b", "c"}, false, CompareMode::kBinary, {"a", "b", "c"}},
    {"TextOrderOfAccentedLetters",
     {"Zug", "Ähre", "Acker"},
     false,
     CompareMode::kText,
     {"Acker", "Ähre", "Zug"}},
};

class SortArrayTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortArrayTest, SortsInPlace) {
  const SortCase& c = GetParam();
  std::vector<std::string> array = c.input;
  common::SortArray(array, c.descending, c.mode);
  EXPECT_EQ(array, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortArrayTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A list with positions from 1 sorts as its elements do: the bounds are the
// span's ends, whatever the caller numbers them.
TEST(SortArrayBoundsTest, SortsOnlyTheGivenRange) {
  std::vector<std::string> list = {"unused", "c", "a", "b", "tail"};
  // The span covers the elements 1 to 3. Were the first element included, "unused" would move
  // behind "c".
  common::SortArray(std::span<std::string>(list).subspan(1, 3), false, CompareMode::kBinary);
  EXPECT_EQ(list, (std::vector<std::string>{"unused", "a", "b", "c", "tail"}));
}

}  // namespace
