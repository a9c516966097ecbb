// Letter case is ignored by full Unicode case folding.
#include "platform/olap/outline/case_fold.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct CasePair {
  const char* a;
  const char* b;
  bool equal;
};

TEST(CaseFold, ComparesWithoutRegardToLetterCase) {
  const CasePair pairs[] = {
      {"Qtr1", "QTR1", true},
      {"Qtr1", "Qtr2", false},
      {"Qtr", "Qtr1", false},
      {"", "", true},
      {"Äpfel", "äPFEL", true},
      {"Äpfel", "Apfel", false},
      {"Straße", "STRASSE", true},   // one character folds to two
      {"\xE2\x84\xAA", "k", true},   // KELVIN SIGN folds to ASCII
      {"ΣΊΣΥΦΟΣ", "σίσυφος", true},  // final sigma
      {"İ", "i", false},             // no Turkic folding
      {"a-b_c 1", "A-B_C 1", true},
      {"Quarterly Total 2024", "QUARTERLY total 2024", true},  // whole words and a tail
      {"Quarterly Total 2024", "Quarterly Total 2025", false},
      {"Abcdefgh\xC3\x84", "ABCDEFGH\xC3\xA4", true},         // "Ä" after a whole ASCII word
      {"\xC3\x84pfel und Birnen", "äPFEL UND BIRNEN", true},  // only the first word not ASCII
  };
  for (const CasePair& pair : pairs) {
    SCOPED_TRACE(std::string(pair.a) + " / " + pair.b);
    std::string folded_a;
    std::string folded_b;
    ASSERT_TRUE(olap::FoldCase(pair.a, folded_a));
    ASSERT_TRUE(olap::FoldCase(pair.b, folded_b));
    EXPECT_EQ(folded_a == folded_b, pair.equal);
    EXPECT_EQ(olap::EqualsFolded(pair.a, folded_b), pair.equal);
    EXPECT_EQ(olap::EqualsFolded(pair.b, folded_a), pair.equal);
    if (pair.equal) {
      EXPECT_EQ(olap::HashFolded(folded_a), olap::HashFolded(folded_b));
      EXPECT_EQ(olap::HashNoCase(pair.a), olap::HashFolded(folded_b));
      EXPECT_EQ(olap::HashNoCase(pair.b), olap::HashFolded(folded_a));
    }
  }
}

TEST(CaseFold, RefusesTextThatIsNotUtf8) {
  std::string folded;
  for (const char* text : {"\xC3", "a\xFF", "\xED\xA0\x80", "\xC0\xAF"}) {
    EXPECT_FALSE(olap::FoldCase(text, folded)) << text;
    EXPECT_FALSE(olap::EqualsFolded(text, text));
  }
}

}  // namespace
