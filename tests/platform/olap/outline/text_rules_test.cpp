// Control characters are found wherever they stand in a text: in the first
// eight bytes, in a later group of eight, or in the bytes after the last
// whole group; and printable characters, ASCII or not, never count.
#include "platform/olap/outline/text_rules.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using olap::FindControlCharacter;
using olap::LineBreaks;

struct ControlCase {
  std::string text;
  LineBreaks line_breaks;
  std::optional<char32_t> found;
};

TEST(FindControlCharacter, FindsTheFirstWhereverItStands) {
  const ControlCase cases[] = {
      {"", LineBreaks::kRefused, std::nullopt},
      {"Plain name 12345", LineBreaks::kRefused, std::nullopt},
      {" ~ ~ ~ ~ ~ ~ ~ ~", LineBreaks::kRefused, std::nullopt},  // both ends of printable ASCII
      {"Seventeen bytes!\x01", LineBreaks::kRefused, 0x01},
      {"Eleven byte", LineBreaks::kRefused, std::nullopt},  // a tail that overlaps a word
      {"abcdefghi\x01k", LineBreaks::kRefused, 0x01},
      {"12345678\x7F", LineBreaks::kRefused, 0x7F},
      {"1234567\x7F"
       "abcdefgh",
       LineBreaks::kRefused, 0x7F},
      {"abcdefghijklmno\x1F", LineBreaks::kRefused, 0x1F},
      {"abcdefgh\xC2\x85", LineBreaks::kRefused, 0x85},             // NEL, a C1 control
      {"abcdefgh\xC2\xA0xyz", LineBreaks::kRefused, std::nullopt},  // no-break space
      {"abcdefg\xE2\x82\xAC and more", LineBreaks::kRefused, std::nullopt},
      {"\xC3\x84pfel und Birnen\x02", LineBreaks::kRefused, 0x02},
      {"abcdefgh\tijk", LineBreaks::kRefused, U'\t'},
      {"abcdefgh\tijk\r\n", LineBreaks::kAllowed, std::nullopt},
      {"abcdefgh\tijk\x0B", LineBreaks::kAllowed, 0x0B},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(FindControlCharacter(c.text, c.line_breaks), c.found);
  }
}

}  // namespace
