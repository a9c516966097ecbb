// A pass shared between threads, with ranges forced small, gives the report,
// the matched members and the statuses of the pass on one thread.
#include "src/compare/shared_walk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/added_member.h"
#include "src/compare/member_comparison.h"
#include "src/compare/outline_walk.h"
#include "src/run/report_rows.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

const OutlineFiles kBicycles{EXAMPLES_DIR "/Bicycles-original.otl",
                             EXAMPLES_DIR "/Bicycles-modified.otl"};
const OutlineFiles kSampleCatalog{EXAMPLES_DIR "/catalog/Sample/Basic/Basic.otl",
                                  EXAMPLES_DIR "/catalog/Sample/Revised/Revised.otl"};
const OutlineFiles kEveryChange{TEST_DATA_DIR "/every_change_original.otl",
                                TEST_DATA_DIR "/every_change_modified.otl"};
const OutlineFiles kDriverData{TEST_DATA_DIR "/../../driver/data/original.otl",
                               TEST_DATA_DIR "/../../driver/data/modified.otl"};

// What a run's passes leave behind.
struct Outcome {
  std::vector<ReportSheet> sheets;
  std::vector<run::ReportRows::Row> rows;
  uint64_t change_count = 0;
  std::vector<bool> matched;  // for each member of the modified outline, in outline order
  OlapStatus last_status = 0;
  std::optional<std::string> truncated_sheet;
  uint64_t members_compared = 0;
  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    for (const ReportSheet& sheet : outcome.sheets) PrintTo(sheet, out);
    for (const run::ReportRows::Row& row : outcome.rows) {
      *out << "\nkept " << row.sheet << ':' << row.row_number << ' ' << row.member << " | "
           << row.kind << " | " << row.property.value_or("-") << " | "
           << row.old_value.value_or("-") << " | " << row.new_value.value_or("-");
    }
    *out << "\nchanges " << outcome.change_count;
    *out << "\nmatched:";
    for (const bool matched : outcome.matched) *out << (matched ? '1' : '0');
    *out << "\nlast status " << outcome.last_status << ", truncated sheet "
         << outcome.truncated_sheet.value_or("none") << ", members compared "
         << outcome.members_compared;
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
                  engine.run().report_rows.ChangeCount(),
                  {},
                  engine.run().LastStatus,
                  engine.run().truncated_sheet,
                  engine.run().progress.members_compared.load()};
  for (const run::ReportRows::Row* row : engine.run().report_rows.RowsInWorkbookOrder()) {
    outcome.rows.push_back(*row);
  }
  for (const OlapHandle member : MembersInOutlineOrder(engine.run().hModifiedOutline)) {
    outcome.matched.push_back(engine.run().MatchedMembers->Matched(member));
  }
  return outcome;
}

// A run with the given sharing of its passes, keeping its rows, with the
// active cell at `first_row` of the first sheet.
void Prepare(EngineRun& engine, const run::PassThreading& threading, int first_row = 1) {
  engine.run().threading = threading;
  engine.run().report_rows.KeepRows();
  engine.workbook().GetSheets().Item(1).Cells(first_row, 1).Activate();
}

OlapHandle FirstMember(OlapHandle outline) {
  OlapHandle first = 0;
  EXPECT_EQ(OlapOtlGetFirstMember(outline, &first), 0);
  return first;
}

// Both passes and the closing call, each pass on one thread.
Outcome OnOneThread(const OutlineFiles& files, int first_row) {
  EngineRun engine(files);
  Prepare(engine, {0, 1}, first_row);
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
  Prepare(engine, test.threading, test.first_row);
  ASSERT_TRUE(WalkShared(engine.run(), engine.run().hOriginalOutline,
                         FirstMember(engine.run().hOriginalOutline), CompareMember, nullptr));
  ASSERT_TRUE(WalkShared(engine.run(), engine.run().hModifiedOutline,
                         FirstMember(engine.run().hModifiedOutline), CheckAddedMember,
                         engine.run().MatchedMembers.get()));
  engine.CloseSheets();
  const Outcome outcome = OutcomeOf(engine);
  EXPECT_EQ(outcome, OnOneThread(test.files, test.first_row));
  EXPECT_EQ(outcome.truncated_sheet.has_value(), test.first_row > 1);
  if (!outcome.truncated_sheet) {
    // Every member of both outlines, each counted once.
    EXPECT_EQ(outcome.members_compared,
              MembersInOutlineOrder(engine.run().hOriginalOutline).size() +
                  MembersInOutlineOrder(engine.run().hModifiedOutline).size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallRanges, SharedWalkTest,
    ::testing::Values(SharedCase{"BicyclesOneMemberARange", kBicycles, {4, 1}},
                      SharedCase{"BicyclesThreeMembersARange", kBicycles, {4, 3}},
                      SharedCase{"BicyclesFiftyMembersARange", kBicycles, {2, 50}},
                      SharedCase{"BicyclesOneVisitingThread", kBicycles, {1, 7}},
                      SharedCase{"SampleCatalogTwoMembersARange", kSampleCatalog, {4, 2}},
                      SharedCase{"DriverDataOneMemberARange", kDriverData, {4, 1}},
                      SharedCase{"EveryChangeOneMemberARange", kEveryChange, {4, 1}},
                      SharedCase{"EveryChangeFiveMembersARange", kEveryChange, {3, 5}},
                      // The limit passed within the first sheet's rows.
                      SharedCase{"BicyclesAtTheRowLimit", kBicycles, {4, 4}, kLastVisitedRow - 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A call that fails part-way, at the n-th call of one function on one
// thread: the shared pass fails as a whole and is made again on one thread,
// which meets the failure where a pass on one thread meets it.
struct FaultCase {
  const char* name;
  const char* function;
  int32_t call;
  const OutlineFiles& files = kBicycles;
  friend void PrintTo(const FaultCase& test, std::ostream* out) { *out << test.name; }
};

class SharedWalkFaultTest : public ::testing::TestWithParam<FaultCase> {};

Outcome WithFault(const FaultCase& fault, const run::PassThreading& threading) {
  EngineRun engine(fault.files);
  Prepare(engine, threading);
  OlapTestFailNthCall(fault.function, fault.call, OLAP_STATUS_BAD_HANDLE);
  engine.CompareAll();
  OlapTestClearFaults();
  return OutcomeOf(engine);
}

TEST_P(SharedWalkFaultTest, GivesWhatAPassOnOneThreadGives) {
  const FaultCase& fault = GetParam();
  const Outcome alone = WithFault(fault, {0, 3});
  EXPECT_EQ(WithFault(fault, {4, 3}), alone);
  // The failure shows in the report: it differs from the one without it.
  EXPECT_NE(alone, OnOneThread(fault.files, 1));
  // The shared pass alone leaves the run as it was.
  EngineRun engine(fault.files);
  engine.run().threading = {4, 3};
  OlapTestFailNthCall(fault.function, fault.call, OLAP_STATUS_BAD_HANDLE);
  EXPECT_FALSE(WalkShared(engine.run(), engine.run().hOriginalOutline,
                          FirstMember(engine.run().hOriginalOutline), CompareMember, nullptr));
  OlapTestClearFaults();
  EXPECT_EQ(engine.run().MatchedMembers->Count(), 0u);
  EXPECT_EQ(engine.run().progress.members_compared.load(), 0u);
  EXPECT_EQ(engine.Sheets(), (std::vector<ReportSheet>{{"Sheet1", {}}}));
}

INSTANTIATE_TEST_SUITE_P(
    PartWay, SharedWalkFaultTest,
    ::testing::Values(FaultCase{"AliasRead", "OlapOtlGetMemberAlias", 30},
                      FaultCase{"FormulaRead", "OlapOtlGetMemberFormula", 33},
                      FaultCase{"ParentQuery", "OlapOtlGetParent", 18},
                      FaultCase{"FindByName", "OlapOtlFindMember", 37},
                      FaultCase{"ChildQuery", "OlapOtlGetChild", 36},
                      FaultCase{"SiblingQuery", "OlapOtlGetNextSibling", 24},
                      FaultCase{"UdaListing", "OlapOtlGetUserAttributes", 90},
                      FaultCase{"AttributeListing", "OlapOtlGetAssociatedAttributes", 117},
                      // The information of a dimension in the modified-side pass.
                      FaultCase{"InfoInTheModifiedPass", "OlapOtlGetMemberInfo", 1575},
                      FaultCase{"EveryChangeAliasRead", "OlapOtlGetMemberAlias", 12, kEveryChange},
                      FaultCase{"EveryChangeFormulaRead", "OlapOtlGetMemberFormula", 9,
                                kEveryChange}),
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
