// A pass shared between threads, with ranges forced small, gives the report,
// the matched members and the statuses of the pass on one thread.
#include "src/compare/shared_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/compare/added_member.h"
#include "src/compare/member_comparison.h"
#include "src/compare/outline_walk.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

const OutlineFiles kBicycles{EXAMPLES_DIR "/Bicycles-original.otl",
                             EXAMPLES_DIR "/Bicycles-modified.otl"};
const OutlineFiles kSampleCatalog{EXAMPLES_DIR "/catalog/Sample/Basic/Basic.otl",
                                  EXAMPLES_DIR "/catalog/Sample/Revised/Revised.otl"};
const OutlineFiles kDriverData{TEST_DATA_DIR "/../../driver/data/original.otl",
                               TEST_DATA_DIR "/../../driver/data/modified.otl"};

// What a run's passes leave behind.
struct Outcome {
  std::vector<ReportSheet> sheets;
  std::vector<bool> matched;  // for each member of the modified outline, in outline order
  OlapStatus last_status = 0;
  bool row_limit_reached = false;
  uint64_t members_compared = 0;
  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    for (const ReportSheet& sheet : outcome.sheets) PrintTo(sheet, out);
    *out << "\nmatched:";
    for (const bool matched : outcome.matched) *out << (matched ? '1' : '0');
    *out << "\nlast status " << outcome.last_status << ", row limit reached "
         << outcome.row_limit_reached << ", members compared " << outcome.members_compared;
  }
};

std::vector<OlapHandle> MembersInOutlineOrder(OlapHandle outline) {
  std::vector<OlapHandle> members;
  std::vector<OlapHandle> pending;
  OlapHandle first = 0;
  OlapOtlGetFirstMember(outline, &first);
  for (OlapHandle member = first; member != 0 || !pending.empty();) {
    if (member == 0) {
      OlapOtlGetNextSibling(outline, pending.back(), &member);
      pending.pop_back();
      continue;
    }
    members.push_back(member);
    pending.push_back(member);
    OlapOtlGetChild(outline, member, &member);
  }
  return members;
}

Outcome OutcomeOf(EngineRun& engine) {
  Outcome outcome{engine.Sheets(),
                  {},
                  engine.run().LastStatus,
                  engine.run().row_limit_reached,
                  engine.run().progress.members_compared.load()};
  for (const OlapHandle member : MembersInOutlineOrder(engine.run().hModifiedOutline)) {
    outcome.matched.push_back(engine.run().MatchedMembers->Matched(member));
  }
  return outcome;
}

OlapHandle FirstMember(OlapHandle outline) {
  OlapHandle first = 0;
  EXPECT_EQ(OlapOtlGetFirstMember(outline, &first), 0);
  return first;
}

// Both passes and the closing call, each pass on one thread.
Outcome OnOneThread(const OutlineFiles& files, int first_row) {
  EngineRun engine(files);
  engine.run().threading.threads = 0;
  engine.workbook().GetSheets().Item(1).Cells(first_row, 1).Activate();
  engine.CompareAll();
  return OutcomeOf(engine);
}

struct SharedCase {
  const char* name;
  const OutlineFiles& files;
  run::PassThreading threading;
  int first_row = 1;
  friend void PrintTo(const SharedCase& test, std::ostream* out) { *out << test.name; }
};

class SharedWalkTest : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedWalkTest, GivesWhatAPassOnOneThreadGives) {
  const SharedCase& test = GetParam();
  EngineRun engine(test.files);
  engine.run().threading = test.threading;
  engine.workbook().GetSheets().Item(1).Cells(test.first_row, 1).Activate();
  ASSERT_TRUE(WalkShared(engine.run(), engine.run().hOriginalOutline,
                         FirstMember(engine.run().hOriginalOutline), CompareMember, nullptr));
  ASSERT_TRUE(WalkShared(engine.run(), engine.run().hModifiedOutline,
                         FirstMember(engine.run().hModifiedOutline), CheckAddedMember,
                         engine.run().MatchedMembers.get()));
  engine.CloseSheets();
  const Outcome outcome = OutcomeOf(engine);
  EXPECT_EQ(outcome, OnOneThread(test.files, test.first_row));
  EXPECT_EQ(outcome.row_limit_reached, test.first_row > 1);
  if (!outcome.row_limit_reached) {
    // Every member of both outlines, each counted once.
    EXPECT_EQ(outcome.members_compared,
              MembersInOutlineOrder(engine.run().hOriginalOutline).size() +
                  MembersInOutlineOrder(engine.run().hModifiedOutline).size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallRanges, SharedWalkTest,
    ::testing::Values(SharedCase{"BicyclesOneMemberARange", kBicycles, {1, 1}},
                      SharedCase{"BicyclesThreeMembersARange", kBicycles, {1, 3}},
                      SharedCase{"BicyclesFiftyMembersARange", kBicycles, {1, 50}},
                      SharedCase{"SampleCatalogTwoMembersARange", kSampleCatalog, {1, 2}},
                      SharedCase{"DriverDataOneMemberARange", kDriverData, {1, 1}},
                      // The limit passed within the first sheet's rows.
                      SharedCase{"BicyclesAtTheRowLimit", kBicycles, {1, 4}, 65529}),
    [](const auto& info) { return std::string(info.param.name); });

// A walk that does not fill one range is left to the calling thread.
TEST(SharedWalk, LeavesAWalkShorterThanARangeAlone) {
  EngineRun engine(kBicycles);
  engine.run().threading = {1, 100000};
  EXPECT_FALSE(WalkShared(engine.run(), engine.run().hOriginalOutline,
                          FirstMember(engine.run().hOriginalOutline), CompareMember, nullptr));
  EXPECT_EQ(engine.run().MatchedMembers->Count(), 0u);
  EXPECT_EQ(engine.Sheets(), (std::vector<ReportSheet>{{"Sheet1", {}}}));
}

// An error of the spreadsheet ends the replay where a pass on one thread
// would have raised it: before any visit.
TEST(SharedWalk, EndsWhenTheSpreadsheetIsNotRunning) {
  EngineRun engine(kBicycles);
  engine.run().threading = {1, 2};
  engine.run().SpreadsheetApp.reset();
  EXPECT_THROW(WalkOriginal(engine.run(), FirstMember(engine.run().hOriginalOutline)),
               sheet::SheetError);
  EXPECT_EQ(engine.run().MatchedMembers->Count(), 0u);
}

}  // namespace
}  // namespace compare::testing
