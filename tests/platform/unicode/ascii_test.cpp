// Letter case of ASCII letters only.
#include "platform/unicode/ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiTest, MatchesAsciiLettersOfEitherCaseAndNothingElse) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Title", "TITLE", true},
      {"utf-8", "UTF-8", true},
      {"xml", "xm", false},
      {"@[`{", "@[`{", true},
      {"@", "`", false},
      {"[", "{", false},
      {"\xC3\x84", "\xC3\xA4", false},  // "Ä" and "ä": not ASCII
      {"", "", true},
  };
  // "@" and "`", like "[" and "{", differ by 0x20 just as a letter's two cases do, so a comparison
  // that merely ignored that bit would fail here.
  for (const auto& c : cases) {
    EXPECT_EQ(unicode::EqualAsciiNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
  EXPECT_TRUE(unicode::EndsWithAsciiNoCase("report.XLS", ".xls"));
  // The text is shorter than the ending, which must give false and not read before its start.
  EXPECT_FALSE(unicode::EndsWithAsciiNoCase("xls", ".xls"));
  EXPECT_EQ(unicode::AsciiLower('Q'), 'q');
  EXPECT_EQ(unicode::AsciiLower('\xC4'), '\xC4');
}

}  // namespace
