/*
 * Runs one table of names through the checks for object names and for user names, which differ in
 * what they accept. Both checks return a message when they refuse a name and nothing when they
 * accept it. A second test fixes the wording of those messages.
 */
#include "platform/olap/catalog/names.h"

#include <gtest/gtest.h>

#include <string>

namespace olap {
namespace {

struct NameCase {
  std::string name;
  bool object_accepted;
  bool user_accepted;
};

class CatalogNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CatalogNamesTest, AcceptsOnlySafeNames) {
  const NameCase& tried = GetParam();
  // The ! turns "no message" into true, which is what the table calls accepted.
  EXPECT_EQ(!CheckObjectName(tried.name, "application"), tried.object_accepted);
  EXPECT_EQ(!CheckUserName(tried.name), tried.user_accepted);
}

// The longest accepted name has 119 bytes; 120 is one too many. Square brackets are the one
// difference between the two columns: objects may have them, users may not.
INSTANTIATE_TEST_SUITE_P(
    Names, CatalogNamesTest,
    ::testing::Values(NameCase{"Sample", true, true}, NameCase{"My App 2", true, true},
                      NameCase{"Ünïcode", true, true}, NameCase{".hidden", true, true},
                      NameCase{std::string(119, 'a'), true, true},
                      NameCase{std::string(120, 'a'), false, false}, NameCase{"", false, false},
                      NameCase{".", false, false}, NameCase{"..", false, false},
                      NameCase{"*", false, false}, NameCase{"a/b", false, false},
                      NameCase{"/etc", false, false}, NameCase{"a\\b", false, false},
                      NameCase{"a,b", false, false}, NameCase{"a;b", false, false},
                      NameCase{std::string("a\0b", 3), false, false},
                      NameCase{"a\tb", false, false}, NameCase{"a\nb", false, false},
                      NameCase{"a\x7f", false, false}, NameCase{" lead", false, false},
                      NameCase{"trail ", false, false}, NameCase{"[user]", true, false},
                      NameCase{"a]b", true, false}));

TEST(CatalogNamesTest, MessageNamesTheKindAndShowsControlCharacters) {
  // The control character is shown as the four characters \x0A, which keeps the message on one
  // line.
  EXPECT_EQ(CheckObjectName("a\nb", "database"),
            "database name \"a\\x0Ab\" holds a control character");
  EXPECT_EQ(CheckObjectName("", "application"), "application name is empty");
  EXPECT_EQ(CheckUserName("x[y"), "user name \"x[y\" holds the character '['");
}

}  // namespace
}  // namespace olap
