#include "src/report/cell_text_fit.h"

#include <gtest/gtest.h>

#include "platform/unicode/characters.h"

#include <ostream>
#include <string>

namespace report {
namespace {

// What a cut text must end with, for this many characters left out.
std::string Note(const std::string& count) {
  return "\u2026 [" + count + " more characters not shown]";
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(CellTextFitTest, LeavesATextThatFitsAlone) {
  for (const std::string& text : {std::string(), std::string("Added Alias \"Sales\""),
                                  std::string(100, 'x'), Repeated("\u00E9", 100)}) {
    EXPECT_EQ(FitToCell(text, 100), text);
  }
}

struct CutCase {
  std::string name;
  std::string text;
  size_t limit;
  std::string expected;
  friend void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }
};

class CellTextCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(CellTextCutTest, FillsTheCellAndSaysHowMuchIsLeftOut) {
  const CutCase& c = GetParam();
  const std::string fitted = FitToCell(c.text, c.limit);
  EXPECT_EQ(fitted, c.expected);
  EXPECT_EQ(unicode::CountCharacters(fitted), c.limit);
}

// A note for a two-digit count takes 32 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellTextCutTest,
    testing::Values(CutCase{"OneOver", std::string(51, 'a'), 50, std::string(18, 'a') + Note("33")},
                    // The note for the whole count (105) would take one character more
                    // than the note for what is left out.
                    CutCase{"NoteShorterThanForTheWholeCount", std::string(105, 'b'), 50,
                            std::string(18, 'b') + Note("87")},
                    // Each of these letters takes two bytes; the cut never splits one.
                    CutCase{"TwoByteLetters", Repeated("\u00E9", 60), 50,
                            Repeated("\u00E9", 18) + Note("42")},
                    // A byte that is not UTF-8 counts as a character of its own,
                    // and so does a sequence that breaks off.
                    CutCase{"BytesThatAreNotText", std::string(60, '\xFF'), 50,
                            std::string(18, '\xFF') + Note("42")},
                    CutCase{"SequencesThatBreakOff", Repeated("\xE2\x82", 60), 50,
                            Repeated("\xE2\x82", 18) + Note("42")},
                    CutCase{"ThousandsSeparated", std::string(50000, 'x'),
                            sheet::kMaxCellCharacters, std::string(32731, 'x') + Note("17,269")}),
    [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(CellTextFitTest, TwoLongFormulasAreCutAtTheEndOfTheSecond) {
  const std::string formula(16383, 'f');
  const std::string text =
      "Changed Formula\nOld Value: \"" + formula + "\"\nNew Value: \"" + formula + "\"";
  const std::string fitted = FitToCell(text);
  EXPECT_EQ(unicode::CountCharacters(fitted), static_cast<size_t>(sheet::kMaxCellCharacters));
  EXPECT_EQ(fitted, text.substr(0, 32735) + Note("74"));
}

}  // namespace
}  // namespace report
