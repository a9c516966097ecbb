// The modified-side pass: each dimension's sheet started, and the members
// that the original-side pass did not match reported as added.
#include "src/compare/added_member.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/change_texts.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

// A std::string, so that the tables can write "Scenario: " + kAdded and get one trace line in the
// sink's "LABEL: TEXT" form.
const std::string kAdded(kMemberAddedText);

struct AddedCase {
  const char* name;
  // Dimension elements alone; EngineRun wraps them in an outline document before it opens them.
  const char* original;
  const char* modified;
  // What the sink receives from both passes.
  std::vector<std::string> trace;
  friend void PrintTo(const AddedCase& test, std::ostream* out) { *out << test.name; }
};

class AddedMembers : public ::testing::TestWithParam<AddedCase> {};

// CompareAll runs the whole original-side walk, then the modified-side walk, then EndSheet, which
// gives the last line, "end". A dimension matched by name therefore shows twice in a trace, as
// "sheet Year" and later as "modified sheet Year".
TEST_P(AddedMembers, AreReportedAfterTheirDimensionsSheetStarts) {
  const AddedCase& test = GetParam();
  EngineRun engine(test.original, test.modified);
  engine.CompareAll();
  EXPECT_EQ(engine.sink.trace, test.trace);
}

// Scenario has no counterpart, so the first pass gives no line for it; the second starts its sheet
// and reports the dimension itself before Actual and Budget. In the second case Sales gets its row
// in the first pass and none in the second, where Costs is the one unmatched member. In the third,
// Revenue was matched from Sales through its alias, so it is not reported as added although no
// original member has its name.
INSTANTIATE_TEST_SUITE_P(
    ModifiedPass, AddedMembers,
    ::testing::Values(
        AddedCase{"DimensionOnlyInTheModifiedOutline",
                  R"(<dimension name="Year"/>)",
                  R"(<dimension name="Year"/>
                     <dimension name="Scenario"><member name="Actual"/><member name="Budget"/></dimension>)",
                  {"sheet Year", "modified sheet Year", "modified sheet Scenario",
                   "Scenario: " + kAdded, "Actual: " + kAdded, "Budget: " + kAdded, "end"}},
        AddedCase{
            "AfterTheRowsOfTheOriginalPass",
            R"(<dimension name="Measures"><member name="Sales"><comment>a</comment></member></dimension>
                     <dimension name="Year"/>)",
            R"(<dimension name="Measures"><member name="Sales"><comment>b</comment></member>
                       <member name="Costs"/></dimension>
                     <dimension name="Year"/>)",
            {"sheet Measures", "Sales: Changed Comment\nOld Value: \"a\"\nNew Value: \"b\"",
             "sheet Year", "modified sheet Measures", "Costs: " + kAdded, "modified sheet Year",
             "end"}},
        AddedCase{
            "MatchedThroughAnAlias",
            R"(<dimension name="Measures"><member name="Sales"/></dimension>)",
            R"(<dimension name="Measures"><member name="Revenue"><alias>Sales</alias></member></dimension>)",
            {"sheet Measures", "Sales: Renamed to \"Revenue\"", "Sales: Added Alias \"Sales\"",
             "modified sheet Measures", "end"}},
        // The label of an added shared member is its own name, without parent.
        AddedCase{"SharedMember",
                  R"(<dimension name="Year"><member name="Qtr1"><member name="Jan"/></member>
                       <member name="Qtr2"/></dimension>)",
                  R"(<dimension name="Year"><member name="Qtr1"><member name="Jan"/></member>
                       <member name="Qtr2"><member name="Jan" storage="shared"/></member></dimension>)",
                  {"sheet Year", "modified sheet Year", "Jan: Added (Shared Member Under [Qtr2])",
                   "end"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Jan stands twice in this outline: as the base member under Qtr1 and as a shared member under
// Qtr2.
constexpr const char* kSharedJan = R"(
  <dimension name="Year">
    <member name="Qtr1"><member name="Jan"/></member>
    <member name="Qtr2"><member name="Jan" storage="shared"/></member>
  </dimension>)";

// No original-side walk runs here; the matches are recorded by hand. Year and Qtr1 have a name and
// give no row. Jan has a record with an empty name, and is reported just like Qtr2, which has no
// record.
TEST(AddedMember, MatchRecordedWithAnEmptyNameCountsAsNotMatched) {
  EngineRun engine(kSharedJan, kSharedJan);
  engine.matched.Add(engine.ModifiedMember("Year"), "Year");
  engine.matched.Add(engine.ModifiedMember("Qtr1"), "Qtr1");
  engine.matched.Add(engine.ModifiedMember("Jan"), "");
  engine.WalkModified();
  EXPECT_EQ(engine.sink.rows,
            (std::vector<Row>{
                {"Jan", kAdded}, {"Qtr2", kAdded}, {"Jan", "Added (Shared Member Under [Qtr2])"}}));
}

// Without its parent the row names none, rather than the member itself.
TEST(AddedMember, SharedMemberWhoseParentCannotBeReadNamesNoParent) {
  // The original side lacks the shared Jan, so its walk leaves that one member for the modified
  // pass to report.
  EngineRun engine(R"(<dimension name="Year"><member name="Qtr1"><member name="Jan"/></member>
                        <member name="Qtr2"/></dimension>)",
                   kSharedJan);
  engine.WalkOriginal();
  // Set between the two walks, so that the matches are recorded without the fault and the modified
  // walk alone meets it. EngineRun's destructor clears it again.
  OlapTestFailEveryCall("OlapOtlGetParent", OLAP_STATUS_BAD_HANDLE);
  engine.WalkModified();
  EXPECT_EQ(engine.sink.rows, (std::vector<Row>{{"Jan", "Added (Shared Member Under [])"}}));
}

}  // namespace
}  // namespace compare::testing
