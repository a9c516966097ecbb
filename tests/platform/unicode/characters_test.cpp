// The characters of UTF-8 texts, read one way wherever the texts are: an
// ill-formed sequence is one character.
#include "platform/unicode/characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The characters of the text as NextCodePoint reads them, each as its code
// point and its length in bytes.
std::vector<std::pair<UChar32, size_t>> Characters(std::string_view text) {
  std::vector<std::pair<UChar32, size_t>> characters;
  for (size_t index = 0; index < text.size();) {
    const size_t start = index;
    const UChar32 code_point = unicode::NextCodePoint(text, index);
    characters.emplace_back(code_point < 0 ? -1 : code_point, index - start);
  }
  return characters;
}

TEST(CharactersTest, ReadsEachCharacterAndEachIllFormedSequenceAsOne) {
  const struct {
    std::string text;
    std::vector<std::pair<UChar32, size_t>> characters;
    bool well_formed;
  } cases[] = {
      {"", {}, true},
      {"Ab", {{'A', 1}, {'b', 1}}, true},
      {"\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80", {{0xC4, 2}, {0x20AC, 3}, {0x1F600, 4}}, true},
      {"\xFF", {{-1, 1}}, false},
      // A sequence that breaks off is one character, then the next begins.
      {"\xE2\x82x", {{-1, 2}, {'x', 1}}, false},
      {"\xF0\x9F\x98", {{-1, 3}}, false},
      // Neither an overlong form nor a surrogate's encoding is well-formed.
      {"\xC0\xAF", {{-1, 1}, {-1, 1}}, false},
      {"\xED\xA0\x80", {{-1, 1}, {-1, 1}, {-1, 1}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(Characters(c.text), c.characters);
    EXPECT_EQ(unicode::CountCharacters(c.text), c.characters.size());
    EXPECT_EQ(unicode::IsWellFormed(c.text), c.well_formed);
  }
  EXPECT_EQ(unicode::CountCharacters("abcdef", 4), 4u) << "counting stops";
}

TEST(CharactersTest, AppendsEachCodePointAsUtf8) {
  std::string text;
  for (const UChar32 code_point : {0x41, 0xC4, 0x20AC, 0x1F600, 0xFFFD}) {
    unicode::AppendCodePoint(text, code_point);
  }
  EXPECT_EQ(text, "A\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(CharactersTest, CountsTheColumnsALineTakes) {
  EXPECT_EQ(unicode::DisplayColumns("Sales"), 5u);
  EXPECT_EQ(unicode::DisplayColumns("\xE6\x9D\xB1\xE4\xBA\xAC"), 4u) << "two wide characters";
  EXPECT_EQ(unicode::DisplayColumns("e\xCC\x81"), 1u) << "a combining mark takes none";
  EXPECT_EQ(unicode::DisplayColumns("a\xFF"), 2u);
}

TEST(CharactersTest, NamesACharacterByItsCodePoint) {
  EXPECT_EQ(unicode::CodePointName(0x9), "U+0009");
  EXPECT_EQ(unicode::CodePointName(0xFFFE), "U+FFFE");
  EXPECT_EQ(unicode::CodePointName(0x1F600), "U+1F600");
}

}  // namespace
