/*
 * Pins down which cell entries count as a number, date, time, truth value or error value, and
 * which stay plain text. A single parameterised test compares the verdict for an entry with the
 * expected flag, and the instantiations below feed it groups of entries. A new case needs only a
 * new table entry, ideally with a near miss in the text group.
 */
#include "src/report/value_recognition.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace report {
namespace {

struct EntryCase {
  // A view, not a copy: the cases are built from string literals, which live as long as the
  // program. A view of a temporary string would dangle by the time the test runs.
  std::string_view entry;
  bool reads_as_value;
  // GoogleTest finds this by argument-dependent lookup and shows the quoted entry as the
  // parameter. Without it the struct would be printed as raw bytes.
  friend void PrintTo(const EntryCase& c, std::ostream* out) { *out << '"' << c.entry << '"'; }
};

class ValueRecognitionTest : public testing::TestWithParam<EntryCase> {};

TEST_P(ValueRecognitionTest, TellsValuesFromText) {
  EXPECT_EQ(ReadsAsValue(GetParam().entry), GetParam().reads_as_value) << GetParam().entry;
}

// Both separator conventions have to pass, "1,234.56" as well as "1.234,56", and so do surrounding
// blanks. A sign inside brackets does not: "(12)" is a value, while "(-12)" is listed as text.
INSTANTIATE_TEST_SUITE_P(Numbers, ValueRecognitionTest,
                         testing::Values(EntryCase{"12", true}, EntryCase{"007", true},
                                         EntryCase{"-3", true}, EntryCase{"+4.5", true},
                                         EntryCase{"1,234.56", true}, EntryCase{"1.234,56", true},
                                         EntryCase{"3,5", true}, EntryCase{".5", true},
                                         EntryCase{"12.", true}, EntryCase{"1e5", true},
                                         EntryCase{"2.5E-3", true}, EntryCase{"50%", true},
                                         EntryCase{"(12)", true}, EntryCase{"$1,000", true},
                                         EntryCase{"-\u20AC5", true}, EntryCase{" 12 ", true},
                                         EntryCase{"1/2", true}, EntryCase{"-3 1/4", true}));

// Two numbers joined by a hyphen are the delicate form: "1-2" and "5-67" are values here, while
// "13-13" and "100-10" must stay text. Likewise "Jan-24" is a value but "Jan" alone is not.
INSTANTIATE_TEST_SUITE_P(
    DatesAndTimes, ValueRecognitionTest,
    testing::Values(EntryCase{"2024-01-31", true}, EntryCase{"1/31/2024", true},
                    EntryCase{"31.01.2024", true}, EntryCase{"1-2", true},
                    EntryCase{"12/2024", true}, EntryCase{"5-67", true}, EntryCase{"Jan-24", true},
                    EntryCase{"12-Jan", true}, EntryCase{"12 jan 2024", true},
                    EntryCase{"January 5, 2024", true}, EntryCase{"Sept 3", true},
                    EntryCase{"10:30", true}, EntryCase{"7:05:09.5", true},
                    EntryCase{"10 PM", true}, EntryCase{"9:15am", true},
                    EntryCase{"2024-01-31 10:30", true}, EntryCase{"1/31/2024 10:30 PM", true}));

// Letter case must not matter, hence the mix of upper and lower case.
INSTANTIATE_TEST_SUITE_P(TruthAndErrorValues, ValueRecognitionTest,
                         testing::Values(EntryCase{"TRUE", true}, EntryCase{"false", true},
                                         EntryCase{"#N/A", true}, EntryCase{"#div/0!", true}));

// Member names that must stay as they are: the common ones of an outline,
// and near misses of every form above.
INSTANTIATE_TEST_SUITE_P(
    Text, ValueRecognitionTest,
    testing::Values(EntryCase{"Sales", false}, EntryCase{"Jan", false}, EntryCase{"May", false},
                    EntryCase{"Qtr1", false}, EntryCase{"FY 2024", false},
                    EntryCase{"100-10", false}, EntryCase{"13-13", false},
                    EntryCase{"1.2.3", false}, EntryCase{"12E", false}, EntryCase{"1e", false},
                    EntryCase{"(-12)", false}, EntryCase{"1,2,3", false},
                    EntryCase{"Jan-Mar", false}, EntryCase{"Jan 2024 Plan", false},
                    EntryCase{"10:30:00:00", false}, EntryCase{"10 o'clock", false},
                    EntryCase{"Truely", false}, EntryCase{"#Sales", false}, EntryCase{"", false},
                    EntryCase{"   ", false}, EntryCase{"+", false}, EntryCase{"12 Sales", false},
                    EntryCase{"A1", false}));

}  // namespace
}  // namespace report
