/*
 * Checks sheet names at three levels: a name judged alone, a text mended into a valid free name,
 * and a name given to a sheet in a workbook, where the other sheets' names count too. The mender
 * learns which names are taken through a callback and carries its numbering from one call to the
 * next, so the caller must add each new name to the taken ones before asking for another. Names
 * outside ASCII are written as UTF-8 bytes.
 */
#include "platform/sheet/sheet_names.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sheet/spreadsheet.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Counts pieces, not bytes: 31 times a two-byte character gives 31 characters in 62 bytes.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct NameCase {
  std::string name;
  bool valid;
};

class SheetNameRules : public ::testing::TestWithParam<NameCase> {};

TEST_P(SheetNameRules, AcceptOnlyNamesTheCommonProgramsAccept) {
  EXPECT_EQ(sheet::IsValidSheetName(GetParam().name), GetParam().valid) << GetParam().name;
}

// The zero byte needs an explicit length of 3, or the string would end at "a". The last two names
// are broken UTF-8: a byte that never occurs in it, and the first byte of a pair without its
// second.
INSTANTIATE_TEST_SUITE_P(
    Names, SheetNameRules,
    ::testing::Values(NameCase{"Year", true}, NameCase{"A", true}, NameCase{Repeat("x", 31), true},
                      // Characters, not bytes, are counted.
                      NameCase{Repeat("\xC3\xA9", 31), true},
                      NameCase{"\xE5\x90\x8D\xE5\x89\x8D", true},
                      NameCase{"Q1-Q4 (2020) & more", true}, NameCase{"it's", true},
                      NameCase{"", false}, NameCase{Repeat("x", 32), false},
                      NameCase{Repeat("\xC3\xA9", 32), false}, NameCase{"a:b", false},
                      NameCase{"a\\b", false}, NameCase{"a/b", false}, NameCase{"a?b", false},
                      NameCase{"a*b", false}, NameCase{"a[b", false}, NameCase{"a]b", false},
                      NameCase{"'Year", false}, NameCase{"Year'", false}, NameCase{"'", false},
                      NameCase{"a\tb", false}, NameCase{"a\nb", false},
                      NameCase{std::string("a\0b", 3), false}, NameCase{"\x7F", false},
                      NameCase{"bad\xFF", false}, NameCase{"cut\xC3", false}));

struct MendCase {
  std::string dimension_name;
  std::set<std::string> taken;
  std::string expected;
};

class MendingSheetNames : public ::testing::TestWithParam<MendCase> {};

TEST_P(MendingSheetNames, GiveAValidFreeName) {
  const MendCase& example = GetParam();
  // A new mender for each case, so that its numbering starts at 2.
  const std::string mended = sheet::SheetNameMender().Mend(
      example.dimension_name,
      [&](std::string_view name) { return example.taken.contains(std::string(name)); });
  EXPECT_EQ(mended, example.expected);
  EXPECT_TRUE(sheet::IsValidSheetName(mended)) << mended;
}

// The number has to fit within the 31 characters: " (2)" takes four, so a long name that clashes
// keeps 27. The literal "\xFF" stands apart from "bad" because b, a and d are hexadecimal digits
// and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Names, MendingSheetNames,
    ::testing::Values(MendCase{"Year", {}, "Year"}, MendCase{"Profit/Loss", {}, "Profit_Loss"},
                      MendCase{"a:b\\c/d?e*f[g]h", {}, "a_b_c_d_e_f_g_h"},
                      MendCase{"'Quoted'", {}, "_Quoted_"}, MendCase{"", {}, "_"},
                      MendCase{"Tab\there", {}, "Tab_here"},
                      MendCase{"\xFF"
                               "bad",
                               {},
                               "_bad"},
                      MendCase{Repeat("x", 40), {}, Repeat("x", 31)},
                      // Cut at a character boundary, never inside a character.
                      MendCase{Repeat("\xC3\xA9", 40), {}, Repeat("\xC3\xA9", 31)},
                      // The cut leaves an apostrophe at the end.
                      MendCase{Repeat("x", 30) + "'zz", {}, Repeat("x", 30) + "_"},
                      MendCase{"Year", {"Year"}, "Year (2)"},
                      MendCase{"Year", {"Year", "Year (2)", "Year (3)"}, "Year (4)"},
                      MendCase{"Profit/Loss", {"Profit_Loss"}, "Profit_Loss (2)"},
                      MendCase{Repeat("x", 40), {Repeat("x", 31)}, Repeat("x", 27) + " (2)"},
                      MendCase{Repeat("\xC3\xA9", 40),
                               {Repeat("\xC3\xA9", 31)},
                               Repeat("\xC3\xA9", 27) + " (2)"}));

// One mender names the sheets of a whole workbook: the numbers go on where
// they stopped, past the ones taken otherwise, and the cut makes room for a
// longer number.
TEST(MendingManySheetNames, GivesEachClashingNameTheNextFreeNumber) {
  const std::string shared = Repeat("d", 31);
  std::set<std::string> taken = {shared, Repeat("d", 27) + " (3)"};
  sheet::SheetNameMender mender;
  std::vector<std::string> names;
  // The ten names differ only in their 32nd character, so the cut makes them equal. With the plain
  // name and " (3)" taken, they get 2 and then 4 to 12; from " (10)" on, the number takes five
  // characters and leaves 26.
  for (int dimension = 0; dimension < 10; ++dimension) {
    std::string name = mender.Mend(shared + std::to_string(dimension), [&](std::string_view name) {
      return taken.contains(std::string(name));
    });
    taken.insert(name);
    names.push_back(name);
  }
  EXPECT_THAT(names, ::testing::ElementsAre(Repeat("d", 27) + " (2)", Repeat("d", 27) + " (4)",
                                            Repeat("d", 27) + " (5)", Repeat("d", 27) + " (6)",
                                            Repeat("d", 27) + " (7)", Repeat("d", 27) + " (8)",
                                            Repeat("d", 27) + " (9)", Repeat("d", 26) + " (10)",
                                            Repeat("d", 26) + " (11)", Repeat("d", 26) + " (12)"));
  // Letter case does not matter to the names taken, nor to the numbering.
  const std::string upper = Repeat("D", 31);
  // The callback folds to lower case, so the capital name meets the small ones up to " (12)" and
  // gets 13. The result keeps its capitals.
  EXPECT_EQ(mender.Mend(upper,
                        [&](std::string_view name) {
                          std::string folded(name);
                          for (char& c : folded) c = static_cast<char>(std::tolower(c));
                          return taken.contains(folded);
                        }),
            Repeat("D", 26) + " (13)");
}

class SheetNaming : public ::testing::Test {
 protected:
  sheet::Application application;
  // Relies on a new workbook having at least two sheets, counted from 1 and named "Sheet1" and
  // "Sheet2".
  sheet::Workbook& workbook = application.AddWorkbook();
  sheet::Worksheet& first = workbook.GetSheets().Item(1);
  sheet::Worksheet& second = workbook.GetSheets().Item(2);
};

struct RefusedNameCase {
  std::string name;
  // A piece of the message that tells this refusal from the others, so being refused for the wrong
  // reason fails the test.
  std::string rule;
};

class RefusedSheetNames : public SheetNaming,
                          public ::testing::WithParamInterface<RefusedNameCase> {};

TEST_P(RefusedSheetNames, NameTheNameAndTheRuleAndKeepTheOldName) {
  try {
    first.SetName(GetParam().name);
    FAIL() << "accepted " << GetParam().name;
  } catch (const sheet::SheetError& error) {
    EXPECT_THAT(error.what(),
                AllOf(HasSubstr("\"" + GetParam().name + "\""), HasSubstr(GetParam().rule)));
  }
  EXPECT_EQ(first.Name(), "Sheet1");
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedSheetNames,
    ::testing::Values(RefusedNameCase{"", "cannot be empty"},
                      RefusedNameCase{Repeat("x", 32), "at most 31 characters"},
                      RefusedNameCase{"Profit/Loss", "cannot contain any of"},
                      RefusedNameCase{"'Year'", "apostrophe"},
                      RefusedNameCase{"Line\nbreak", "control characters"},
                      RefusedNameCase{"bad\xFF", "UTF-8"},
                      // Another sheet's name in other letter case, by full
                      // Unicode case folding.
                      RefusedNameCase{"SHEET2", "already has a sheet named \"Sheet2\""}));

struct SameNameCase {
  std::string existing;
  std::string other_case;
};

class NamesAlikeButForLetterCase : public SheetNaming,
                                   public ::testing::WithParamInterface<SameNameCase> {};

TEST_P(NamesAlikeButForLetterCase, AreOneName) {
  // This sheet must hold the name first: the same spelling is then refused to the other sheet but
  // allowed to this one, whose own name does not count as a clash.
  second.SetName(GetParam().existing);
  EXPECT_THROW(first.SetName(GetParam().other_case), sheet::SheetError);
  second.SetName(GetParam().other_case);  // a sheet may change its own name's case
  EXPECT_EQ(second.Name(), GetParam().other_case);
}

// Lowering ASCII letters is not enough here. The German sharp s folds to "ss", so names of six and
// seven characters are equal, and the two small forms of the Greek sigma, within a word and at its
// end, both match the capital.
INSTANTIATE_TEST_SUITE_P(
    Names, NamesAlikeButForLetterCase,
    ::testing::Values(SameNameCase{"Year", "yEAR"}, SameNameCase{"\xC3\x84pfel", "\xC3\xA4PFEL"},
                      SameNameCase{"Stra\xC3\x9F"
                                   "e",
                                   "STRASSE"},
                      SameNameCase{"\xCE\xA3\xCE\x99\xCE\xA3", "\xCF\x83\xCE\xB9\xCF\x82"}));

}  // namespace
