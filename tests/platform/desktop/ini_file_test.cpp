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

void PrintTo(const IniCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kLong1500(1500, 'v');
const std::string kLong300 = std::string(300, 'w');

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
  TemporaryDirectory dir;
  const std::string path = dir.Write("client.ini", c.content);
  EXPECT_EQ(desktop::ReadIniValue(path, c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadIniValueTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadIniValueFileTest, NothingFromWhatIsNotAReadableRegularFile) {
  TemporaryDirectory dir;
  mkdir((dir / "folder.ini").c_str(), 0700);
  mkfifo((dir / "pipe.ini").c_str(), 0600);
  for (const std::string& path : {dir / "missing.ini", dir / "folder.ini", dir / "pipe.ini"}) {
    EXPECT_EQ(desktop::ReadIniValue(path, "Login", "User"), std::nullopt) << path;
  }
}

}  // namespace
