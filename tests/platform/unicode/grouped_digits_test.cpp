/*
 * Checks that unicode::GroupedDigits sets a comma before each further group of three digits, from
 * 0 up to the largest uint64_t.
 */
#include "platform/unicode/grouped_digits.h"

#include <gtest/gtest.h>

namespace {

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
  for (const auto& c : cases) EXPECT_EQ(unicode::GroupedDigits(c.number), c.expected);
}

}  // namespace
