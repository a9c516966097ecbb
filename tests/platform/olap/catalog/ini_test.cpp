/*
 * Checks that INI text is parsed into sections of keys that know their line numbers, that
 * malformed text is refused with a message naming the line, and that formatted text parses and
 * formats to the same text again. ParseIni returns a document, or nothing and an error text, and
 * FormatIni is the way back. The malformed inputs stand in a table that one parameterized test
 * runs through.
 */
#include "platform/olap/catalog/ini.h"

#include <gtest/gtest.h>

#include <string>

namespace olap {
namespace {

TEST(CatalogIniTest, ReadsSectionsKeysAndLines) {
  std::string error;
  std::optional<IniDocument> document = ParseIni(
      "top = 1\n"
      "; a comment\n"
      "[first]\n"
      "a = x y \n"
      "  b=2\n"
      "[second]\n"
      "c = 3 ; inline comment\n",
      error);
  ASSERT_TRUE(document) << error;
  // Keys before the first header go into a section with an empty name, so two headers give three
  // sections here.
  ASSERT_EQ(document->sections.size(), 3u);
  EXPECT_EQ(document->sections[0].name, "");
  EXPECT_EQ(document->sections[0].entries[0].value, "1");
  const IniSection* first = document->Find("first");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->line, 3);
  ASSERT_EQ(first->entries.size(), 2u);
  EXPECT_EQ(first->entries[0].value, "x y");
  // An indented line is a key of its own, not a continuation of "a".
  EXPECT_EQ(first->entries[1].key, "b");
  EXPECT_EQ(first->entries[1].line, 5);
  EXPECT_EQ(document->Find("second")->entries[0].value, "3");
}

TEST(CatalogIniTest, KeepsARepeatedHeaderAsASecondSection) {
  std::string error;
  std::optional<IniDocument> document = ParseIni("[a]\nx = 1\n[a]\nx = 2\n", error);
  ASSERT_TRUE(document) << error;
  // No key comes before the first header, so there is no nameless section, and the two [a]
  // sections are not merged.
  ASSERT_EQ(document->sections.size(), 2u);
  EXPECT_EQ(document->sections[1].line, 3);
}

struct BrokenIni {
  const char* label;
  // A std::string rather than a char pointer, so that a NUL inside the text does not end it.
  std::string text;
  const char* message;
  friend void PrintTo(const BrokenIni& tried, std::ostream* os) { *os << tried.label; }
};

class CatalogIniBrokenTest : public ::testing::TestWithParam<BrokenIni> {};

TEST_P(CatalogIniBrokenTest, IsRefusedWithItsLine) {
  std::string error;
  EXPECT_FALSE(ParseIni(GetParam().text, error));
  EXPECT_EQ(error, GetParam().message);
}

// The NUL case passes its length of 12, since the literal would otherwise be cut at the NUL. The
// long line has 4 + 200 + 2 = 206 characters.
INSTANTIATE_TEST_SUITE_P(
    Files, CatalogIniBrokenTest,
    ::testing::Values(BrokenIni{"NoEquals", "[a]\nx = 1\njust words\n",
                                "line 3 is neither a [section] header nor a key = value"},
                      BrokenIni{"UnclosedHeader", "[a\n",
                                "line 1 is neither a [section] header nor a key = value"},
                      BrokenIni{"EmptyHeader", "[a]\nx = 1\n[]\ny = 2\n",
                                "line 3 has an empty section name"},
                      BrokenIni{"NulCharacter", std::string("[a]\nx = a\0b\n", 12),
                                "line 2 holds a NUL character"},
                      // libinih would split such a line in two and misread the rest.
                      BrokenIni{"LongLine", "[a]\nx = " + std::string(200, 'v') + "=w\n",
                                "line 2 is longer than 199 characters"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CatalogIniTest, FormatsWhatItReadsBackTheSame) {
  std::string error;
  // Only the first = splits a line, so the password keeps its second one.
  std::optional<IniDocument> document =
      ParseIni("top = 1\n[user one]\npassword = $x$y=z\nempty =\n[two]\nk = v\n", error);
  ASSERT_TRUE(document) << error;
  const std::string text = FormatIni(*document);
  EXPECT_EQ(text, "top = 1\n\n[user one]\npassword = $x$y=z\nempty =\n\n[two]\nk = v\n");
  std::optional<IniDocument> again = ParseIni(text, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(FormatIni(*again), text);
}

TEST(CatalogIniTest, KeysOfNoSectionAddedLaterStillComeFirst) {
  std::string error;
  std::optional<IniDocument> document = ParseIni("[a]\nx = 1\n", error);
  ASSERT_TRUE(document) << error;
  // Written after [a], this key would read back as one of that section's.
  document->Section("").Set("connections", "disabled");
  EXPECT_EQ(FormatIni(*document), "connections = disabled\n\n[a]\nx = 1\n");
}

}  // namespace
}  // namespace olap
