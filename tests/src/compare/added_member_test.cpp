// The modified-side pass: each dimension's sheet, and the members that the
// original-side pass did not match reported as added.
#include "src/compare/added_member.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/change_texts.h"
#include "src/report/dimension_sheet_writer.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

const std::string kAdded(kMemberAddedText);
const std::string kNoChanges(report::kNoChangesText);

struct AddedCase {
  const char* name;
  const char* original;
  const char* modified;
  std::vector<ReportSheet> expected;
  friend void PrintTo(const AddedCase& test, std::ostream* out) { *out << test.name; }
};

class AddedMembers : public ::testing::TestWithParam<AddedCase> {};

TEST_P(AddedMembers, AreReportedOnTheirDimensionsSheet) {
  const AddedCase& test = GetParam();
  EngineRun engine(test.original, test.modified);
  engine.CompareAll();
  EXPECT_EQ(engine.Sheets(), test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ModifiedPass, AddedMembers,
    ::testing::Values(
        AddedCase{"DimensionOnlyInTheModifiedOutline",
                  R"(<dimension name="Year"/>)",
                  R"(<dimension name="Year"/>
                     <dimension name="Scenario"><member name="Actual"/><member name="Budget"/></dimension>)",
                  {{"Year", {{"Year", kNoChanges}}},
                   {"Scenario", {{"Scenario", kAdded}, {"Actual", kAdded}, {"Budget", kAdded}}}}},
        AddedCase{
            "AfterTheRowsOfTheOriginalPass",
            R"(<dimension name="Measures"><member name="Sales"><comment>a</comment></member></dimension>
                     <dimension name="Year"/>)",
            R"(<dimension name="Measures"><member name="Sales"><comment>b</comment></member>
                       <member name="Costs"/></dimension>
                     <dimension name="Year"/>)",
            {{"Measures",
              {{"Sales", "Changed Comment\nOld Value: \"a\"\nNew Value: \"b\""},
               {"Costs", kAdded}}},
             {"Year", {{"Year", kNoChanges}}}}},
        AddedCase{
            "MatchedThroughAnAlias",
            R"(<dimension name="Measures"><member name="Sales"/></dimension>)",
            R"(<dimension name="Measures"><member name="Revenue"><alias>Sales</alias></member></dimension>)",
            {{"Measures",
              {{"Sales", "Renamed to \"Revenue\""}, {"Sales", "Added Alias \"Sales\""}}}}},
        // The label of an added shared member is its own name, without parent.
        AddedCase{"SharedMember",
                  R"(<dimension name="Year"><member name="Qtr1"><member name="Jan"/></member>
                       <member name="Qtr2"/></dimension>)",
                  R"(<dimension name="Year"><member name="Qtr1"><member name="Jan"/></member>
                       <member name="Qtr2"><member name="Jan" storage="shared"/></member></dimension>)",
                  {{"Year", {{"Jan", "Added (Shared Member Under [Qtr2])"}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr const char* kSharedJan = R"(
  <dimension name="Year">
    <member name="Qtr1"><member name="Jan"/></member>
    <member name="Qtr2"><member name="Jan" storage="shared"/></member>
  </dimension>)";

TEST(AddedMember, MatchRecordedWithAnEmptyNameCountsAsNotMatched) {
  EngineRun engine(kSharedJan, kSharedJan);
  engine.run().MatchedMembers->Add(engine.ModifiedMember("Year"), "Year");
  engine.run().MatchedMembers->Add(engine.ModifiedMember("Qtr1"), "Qtr1");
  engine.run().MatchedMembers->Add(engine.ModifiedMember("Jan"), "");
  engine.WalkModified();
  EXPECT_EQ(
      engine.Sheets(),
      (std::vector<ReportSheet>{
          {"Year",
           {{"Jan", kAdded}, {"Qtr2", kAdded}, {"Jan", "Added (Shared Member Under [Qtr2])"}}}}));
}

// Without its parent the row names none, rather than the member itself.
TEST(AddedMember, SharedMemberWhoseParentCannotBeReadNamesNoParent) {
  EngineRun engine(R"(<dimension name="Year"><member name="Qtr1"><member name="Jan"/></member>
                        <member name="Qtr2"/></dimension>)",
                   kSharedJan);
  engine.WalkOriginal();
  OlapTestFailEveryCall("OlapOtlGetParent", OLAP_STATUS_BAD_HANDLE);
  engine.WalkModified();
  EXPECT_EQ(engine.Sheets(),
            (std::vector<ReportSheet>{{"Year", {{"Jan", "Added (Shared Member Under [])"}}}}));
}

}  // namespace
}  // namespace compare::testing
