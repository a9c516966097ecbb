// Letter case is ignored by full Unicode case folding, the same way wherever
// texts are compared, and a text that is not UTF-8 is folded all the same.
#include "platform/unicode/case_fold.h"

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
      {"résumé", "resume", false},                            // accents count
      {"K\xE2\x84\xAA", "kk", true},  // ASCII first, then a sign that folds into ASCII
      {"Sales", "Sales Q1", false},
  };
  for (const CasePair& pair : pairs) {
    SCOPED_TRACE(std::string(pair.a) + " / " + pair.b);
    std::string folded_a;
    std::string folded_b;
    unicode::FoldCase(pair.a, folded_a);
    unicode::FoldCase(pair.b, folded_b);
    EXPECT_EQ(folded_a == folded_b, pair.equal);
    EXPECT_EQ(unicode::FoldCase(pair.a), folded_a);
    EXPECT_EQ(unicode::EqualNoCase(pair.a, pair.b), pair.equal);
    EXPECT_EQ(unicode::EqualsFolded(pair.a, folded_b), pair.equal);
    EXPECT_EQ(unicode::EqualsFolded(pair.b, folded_a), pair.equal);
    if (pair.equal) {
      EXPECT_EQ(unicode::HashFolded(folded_a), unicode::HashFolded(folded_b));
      EXPECT_EQ(unicode::HashNoCase(pair.a), unicode::HashFolded(folded_b));
      EXPECT_EQ(unicode::HashNoCase(pair.b), unicode::HashFolded(folded_a));
    }
  }
}

// Ill-formed sequences are kept as they are, and what is around them folds:
// such a text equals only one with the same bytes in the same places.
TEST(CaseFold, KeepsWhatIsNotUtf8AsItIs) {
  const CasePair pairs[] = {
      {"\xFF", "\xFF", true},
      {"\xFF", "\xFE", false},
      {"A\xFF", "a\xFF", true},
      {"\xC3", "\xC3\x84", false},
      {"\xE2\x82Sales", "\xE2\x82SALES", true},
      {"\xC3\xC3\x84", "\xC3\xC3\xA4", true},  // a broken sequence, then "Ä"
      {"\xEF\xBF\xBD", "\xFF", false},         // U+FFFD is not what it stands for
      {"\xED\xA0\x80", "\xED\xA0\x80", true},  // a surrogate's encoding
  };
  for (const CasePair& pair : pairs) {
    SCOPED_TRACE(::testing::PrintToString(pair.a) + " / " + ::testing::PrintToString(pair.b));
    EXPECT_EQ(unicode::EqualNoCase(pair.a, pair.b), pair.equal);
    EXPECT_EQ(unicode::FoldCase(pair.a) == unicode::FoldCase(pair.b), pair.equal);
    EXPECT_EQ(unicode::EqualsFolded(pair.a, unicode::FoldCase(pair.b)), pair.equal);
    if (pair.equal) {
      EXPECT_EQ(unicode::HashNoCase(pair.a), unicode::HashFolded(unicode::FoldCase(pair.b)));
    }
  }
  EXPECT_EQ(unicode::FoldCase("AB\xC3"), "ab\xC3");
}

}  // namespace
