/*
 * Checks the two ways of reading INI text: ReadIniValue, which looks up one key in a file on disk,
 * and ParseIni, which turns a text into an IniDocument or refuses it with an error that names the
 * line. The tables give text and expected outcome as parameters, so a case is added there without
 * new test code. For documents the tests also go the way back through FormatIni and require that
 * its text, read and formatted again, stays the same.
 */
#include "platform/desktop/ini_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/platform/desktop/test_environment.h"

namespace {

struct IniCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

// GoogleTest finds this by the argument's type and prints the name; otherwise it would dump the
// struct's bytes.
void PrintTo(const IniCase& c, std::ostream* os) {
  *os << c.name;
}

// Both long strings stand before kCases, which copies from them: such objects are initialized in
// the order of the file, so further down they would not be built yet.
const std::string kLong1500(1500, 'v');
const std::string kLong300 = std::string(300, 'w');

// An empty value is expected as "", a missing key as nullopt. In TailOfALongValueIsNoKey, "User =
// " is 7 characters and 192 more make 199, so a second piece would begin exactly at
// "Server=forged".
const IniCase kCases[] = {
    {"PlainValue", "[Login]\nUser = admin\n", "Login", "User", "admin"},
    {"SectionAndKeyInAnyCase", "[LOGIN]\nuser=admin\n", "Login", "USER", "admin"},
    {"EmptyValueIsFound", "[Login]\nUser =\n", "Login", "User", ""},
    {"MissingKey", "[Login]\nServer = s\n", "Login", "User", std::nullopt},
    {"KeyOfAnotherSection", "[Other]\nUser = x\n[Login]\n", "Login", "User", std::nullopt},
    {"FirstOccurrenceWins", "[Login]\nUser = a\nUser = b\n", "Login", "User", "a"},
    {"SectionRepeated", "[Login]\nA=1\n[X]\n[Login]\nUser = late\n", "Login", "User", "late"},
    {"InlineComment", "[Login]\nUser = admin ; the default\n", "Login", "User", "admin"},
    {"CarriageReturns", "[Login]\r\nUser = admin\r\n", "Login", "User", "admin"},
    {"KeyBeforeAnySection", "User = top\n", "", "User", "top"},
    {"LongValueWhole", "[Login]\nUser = " + kLong1500 + "\nServer = s\n", "Login", "User",
     kLong1500},
    // The library reads 199 characters at a time: cut there, the tail would
    // read as the line "Server=forged".
    {"TailOfALongValueIsNoKey", "[Login]\nUser = " + std::string(192, 'a') + "Server=forged\n",
     "Login", "Server", std::nullopt},
    {"LongValueWithInlineComment", "[Login]\nUser = " + kLong300 + " ; note\n", "Login", "User",
     kLong300},
    {"KeysAfterALongLineStillFound", "[Login]\n; " + kLong300 + "\nUser = after\n", "Login", "User",
     "after"},
    {"LongSectionNameKeepsItsKeysApart", "[Login]\n[" + kLong300 + "]\nUser = other\n", "Login",
     "User", std::nullopt},
    {"Utf8Value", "[Login]\nUser = Jürgen\n", "Login", "User", "Jürgen"},
};

class ReadIniValueTest : public testing::TestWithParam<IniCase> {};

TEST_P(ReadIniValueTest, FindsTheValue) {
  const IniCase& c = GetParam();
  test_support::TemporaryFolder dir;
  const std::string path = dir.Write("client.ini", c.content);
  EXPECT_EQ(desktop::ReadIniValue(path, c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadIniValueTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadIniValueFileTest, NothingFromWhatIsNotAReadableRegularFile) {
  test_support::TemporaryFolder dir;
  mkdir((dir / "folder.ini").c_str(), 0700);
  // Opening a pipe that nobody writes to normally waits for a writer, so a reader that does not
  // guard against it would hang here.
  mkfifo((dir / "pipe.ini").c_str(), 0600);
  for (const std::string& path : {dir / "missing.ini", dir / "folder.ini", dir / "pipe.ini"}) {
    EXPECT_EQ(desktop::ReadIniValue(path, "Login", "User"), std::nullopt) << path;
  }
}

using desktop::FormatIni;
using desktop::IniDocument;
using desktop::IniSection;
using desktop::ParseIni;

TEST(IniDocumentTest, ReadsSectionsKeysAndLines) {
  std::string error;
  std::optional<desktop::IniDocument> document = desktop::ParseIni(
      "top = 1\n"
      "; a comment\n"
      "[first]\n"
      "a = x y \n"
      "  b=2\n"
      "[second]\n"
      "c = 3 ; inline comment\n",
      error);
  ASSERT_TRUE(document) << error;
  // Keys before the first header get a section with an empty name; with [first] and [second] that
  // makes three.
  ASSERT_EQ(document->sections.size(), 3u);
  EXPECT_EQ(document->sections[0].name, "");
  EXPECT_EQ(document->sections[0].entries[0].value, "1");
  const desktop::IniSection* first = document->Find("first");
  ASSERT_NE(first, nullptr);
  // Lines count from 1, and comments count too: "top" is 1, the comment 2, the header 3.
  EXPECT_EQ(first->line, 3);
  ASSERT_EQ(first->entries.size(), 2u);
  EXPECT_EQ(first->entries[0].value, "x y");
  // An indented line is a key of its own, not a continuation of "a".
  EXPECT_EQ(first->entries[1].key, "b");
  EXPECT_EQ(first->entries[1].line, 5);
  EXPECT_EQ(document->Find("second")->entries[0].value, "3");
}

TEST(IniDocumentTest, ReadsALongLineWhole) {
  // With "x = " before it, the value's 202 characters make a line of 206. Cut at 199, the rest
  // would be "vvvvv=w" and read as a third key.
  const std::string value = std::string(200, 'v') + "=w";
  std::string error;
  std::optional<IniDocument> document = ParseIni("[a]\nx = " + value + "\ny = 2\n", error);
  ASSERT_TRUE(document) << error;
  // No key stands before [a], so there is no section with an empty name.
  ASSERT_EQ(document->sections.size(), 1u);
  ASSERT_EQ(document->sections[0].entries.size(), 2u);
  EXPECT_EQ(document->sections[0].entries[0].value, value);
  EXPECT_EQ(document->sections[0].entries[1].key, "y");
}

TEST(IniDocumentTest, KeepsARepeatedHeaderAsASecondSection) {
  std::string error;
  std::optional<desktop::IniDocument> document =
      desktop::ParseIni("[a]\nx = 1\n[a]\nx = 2\n", error);
  ASSERT_TRUE(document) << error;
  // The two are not merged, so that each keeps its own line and keys.
  ASSERT_EQ(document->sections.size(), 2u);
  EXPECT_EQ(document->sections[1].line, 3);
}

struct BrokenIni {
  const char* label;
  std::string text;
  const char* message;
  friend void PrintTo(const BrokenIni& tried, std::ostream* os) { *os << tried.label; }
};

class IniDocumentBrokenTest : public ::testing::TestWithParam<BrokenIni> {};

TEST_P(IniDocumentBrokenTest, IsRefusedWithItsLine) {
  std::string error;
  EXPECT_FALSE(desktop::ParseIni(GetParam().text, error));
  EXPECT_EQ(error, GetParam().message);
}

// The NulCharacter text is built with its length of 12; taken as a plain literal it would end at
// the NUL and be a valid file.
INSTANTIATE_TEST_SUITE_P(
    Files, IniDocumentBrokenTest,
    ::testing::Values(BrokenIni{"NoEquals", "[a]\nx = 1\njust words\n",
                                "line 3 is neither a [section] header nor a key = value"},
                      BrokenIni{"UnclosedHeader", "[a\n",
                                "line 1 is neither a [section] header nor a key = value"},
                      BrokenIni{"EmptyHeader", "[a]\nx = 1\n[]\ny = 2\n",
                                "line 3 has an empty section name"},
                      BrokenIni{"NulCharacter", std::string("[a]\nx = a\0b\n", 12),
                                "line 2 holds a NUL character"},
                      BrokenIni{"CommentBeforeTheEquals", "[a]\nx ; y = 1\n",
                                "line 2 is neither a [section] header nor a key = value"},
                      BrokenIni{"TextAfterTheHeader", "[a]\nx = 1\n[b] c = 2\n",
                                "line 3 is neither a [section] header nor a key = value"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(IniDocumentTest, FormatsWhatItReadsBackTheSame) {
  std::string error;
  std::optional<desktop::IniDocument> document = desktop::ParseIni(
      "top = 1\n[user one]\npassword = $x$y=z\nempty =\n[two]\nk = v\n"
      "semicolon =;kept ;a comment\n",
      error);
  ASSERT_TRUE(document) << error;
  // Comments are dropped, and a blank line goes before a header. In the input the ";" right after
  // "=" belongs to the value, while the one after a blank starts a comment, so ";kept" remains.
  const std::string text = desktop::FormatIni(*document);
  // A value that begins with ";" is written without a blank before it,
  // which would make it a comment.
  EXPECT_EQ(text,
            "top = 1\n\n[user one]\npassword = $x$y=z\nempty =\n\n[two]\nk = v\n"
            "semicolon =;kept\n");
  std::optional<desktop::IniDocument> again = desktop::ParseIni(text, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(desktop::FormatIni(*again), text);
  EXPECT_EQ(again->Find("two")->Find("semicolon")->value, ";kept");
}

// The reader drops one byte order mark at the start of the text.
TEST(IniDocumentTest, AFirstKeyThatBeginsWithAByteOrderMarkKeepsIt) {
  const std::string mark = "\xEF\xBB\xBF";
  std::string error;
  // One mark is dropped; the second stays and keeps the line from beginning with "[", so it is a
  // key with an empty value and not a broken header.
  std::optional<desktop::IniDocument> document =
      desktop::ParseIni(mark + mark + "[a](b =\n[c] ; comment\nd = 1\n", error);
  ASSERT_TRUE(document) << error;
  ASSERT_EQ(document->sections.size(), 2u);
  EXPECT_EQ(document->sections[0].entries.at(0).key, mark + "[a](b");
  const std::string text = desktop::FormatIni(*document);
  // The reader drops a leading mark here too, so FormatIni has to write the text such that the key
  // still has its own afterwards.
  std::optional<desktop::IniDocument> again = desktop::ParseIni(text, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->sections[0].entries.at(0).key, mark + "[a](b");
  EXPECT_EQ(desktop::FormatIni(*again), text);
}

TEST(IniDocumentTest, KeysOfNoSectionAddedLaterStillComeFirst) {
  std::string error;
  std::optional<desktop::IniDocument> document = desktop::ParseIni("[a]\nx = 1\n", error);
  ASSERT_TRUE(document) << error;
  // The section does not exist yet and must go in front: written after [a], the key would be read
  // back as one of [a].
  document->Section("").Set("connections", "disabled");
  EXPECT_EQ(desktop::FormatIni(*document), "connections = disabled\n\n[a]\nx = 1\n");
}

}  // namespace
