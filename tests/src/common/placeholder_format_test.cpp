/*
 * Checks how common::FormatPlaceholders fills a template, one table row to a test. Values are
 * applied one after the other, each to the text the previous ones left. A value of the form
 * name=text replaces that name; any other replaces %1, %2 and so on by its position among such
 * values.
 */
#include "src/common/placeholder_format.h"

#include <gtest/gtest.h>

namespace {

struct PlaceholderCase {
  const char* name;
  const char* text_template;
  std::vector<std::string> values;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const PlaceholderCase& c, std::ostream* os) {
  *os << c.name;
}

// In the "%10" case the first value already finds "%1" inside it and leaves "a0", so the tenth
// finds nothing.
const PlaceholderCase kCases[] = {
    {"ServerSpec", "%1:%2.%3", {"a", "b", "c"}, "a:b.c"},
    {"NamedValueDoesNotCount", "Hello name, %1", {"Name=Bob", "x"}, "Hello Bob, x"},
    {"NamedPlaceholderInAnyCase", "NAME name nAmE", {"Name=Bob"}, "Bob Bob Bob"},
    {"TextAfterASecondEqualsDropped", "[k]", {"k=v=w"}, "[v]"},
    {"EmptyValueFillsItsPosition", "<%1><%2>", {"", "x"}, "<><x>"},
    {"EmptyPlaceholderReplacesNothing", "a=b %1", {"=z", "q"}, "a=b q"},
    {"TenthPlaceholderTakenByTheFirstValue",
     "%10",
     {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
     "a0"},
    {"LaterValueReplacesTextBroughtInEarlier", "%1", {"%2", "x"}, "x"},
    {"ReplacedTextIsNotSearchedAgain", "%1", {"%1%1"}, "%1%1"},
    {"PlaceholderAbsent", "plain", {"x"}, "plain"},
    {"NoValues", "%1", {}, "%1"},
    {"LetterCaseBeyondAscii", "Grüße ÄRGER", {"ärger=Freude"}, "Grüße Freude"},
    {"MultiByteTextAroundTheMatch", "é%1é", {"ü"}, "éüé"},
};

class FormatPlaceholdersTest : public testing::TestWithParam<PlaceholderCase> {};

TEST_P(FormatPlaceholdersTest, FillsTemplate) {
  const PlaceholderCase& c = GetParam();
  EXPECT_EQ(common::FormatPlaceholders(c.text_template, c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatPlaceholdersTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
