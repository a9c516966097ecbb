// A pass shared between threads, with ranges forced small, gives the sink,
// the matched members and the statuses what the pass on one thread gives.
#include "src/compare/shared_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/added_member.h"
#include "src/compare/member_comparison.h"
#include "src/compare/outline_walk.h"
#include "src/compare/row_limit.h"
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
  std::vector<std::string> trace;
  std::vector<std::pair<std::string, ChangeEntry>> entries;
  std::vector<bool> matched;  // for each member of the modified outline, in outline order
  OlapStatus last_status = 0;
  uint64_t members_compared = 0;
  bool operator==(const Outcome&) const = default;
  bool Cut() const { return std::find(trace.begin(), trace.end(), "cut") != trace.end(); }
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    for (const std::string& line : outcome.trace) *out << "\n" << line;
    for (const auto& [label, entry] : outcome.entries) {
      *out << "\nentry " << label << " | " << entry.kind << " | " << entry.property.value_or("-")
           << " | " << entry.old_value.value_or("-") << " | " << entry.new_value.value_or("-");
    }
    *out << "\nmatched:";
    for (const bool matched : outcome.matched) *out << (matched ? '1' : '0');
    *out << "\nlast status " << outcome.last_status << ", members compared "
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
  // Only the first call to cut the report counts: a pass on one thread makes
  // one for every step refused, the replay one for the first.
  std::vector<std::string> trace = engine.sink.trace;
  trace.erase(std::unique(trace.begin(), trace.end(),
                          [](const std::string& a, const std::string& b) {
                            return a == "cut" && b == "cut";
                          }),
              trace.end());
  Outcome outcome{
      trace, engine.sink.entries, {}, engine.last_status, engine.progress.members_compared.load()};
  for (const OlapHandle member :
       MembersInOutlineOrder(engine.comparison.handles.modified_outline)) {
    outcome.matched.push_back(engine.matched.Matched(member));
  }
  return outcome;
}

// A run with the given sharing of its passes, whose next row is `first_row`.
void Prepare(EngineRun& engine, const PassThreading& threading, uint64_t first_row = 1) {
  engine.comparison.threading = threading;
  engine.sink.rows_in_sheet = first_row - 1;
}

// Both passes and the closing call, each pass on one thread.
Outcome OnOneThread(const OutlineFiles& files, uint64_t first_row) {
  EngineRun engine(files);
  Prepare(engine, {0, 1}, first_row);
  engine.CompareAll();
  return OutcomeOf(engine);
}

struct SharedCase {
  const char* name;
  const OutlineFiles& files;
  PassThreading threading;
  uint64_t first_row = 1;
  friend void PrintTo(const SharedCase& test, std::ostream* out) { *out << test.name; }
};

class SharedWalkTest : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedWalkTest, GivesWhatAPassOnOneThreadGives) {
  const SharedCase& test = GetParam();
  EngineRun engine(test.files);
  Prepare(engine, test.threading, test.first_row);
  const PassHandles& handles = engine.comparison.handles;
  ASSERT_TRUE(WalkShared(engine.comparison, handles.original_outline,
                         FirstMember(handles.original_outline), CompareMember));
  ASSERT_TRUE(WalkShared(engine.comparison, handles.modified_outline,
                         FirstMember(handles.modified_outline), CheckAddedMember));
  engine.sink.EndSheet();
  const Outcome outcome = OutcomeOf(engine);
  EXPECT_EQ(outcome, OnOneThread(test.files, test.first_row));
  EXPECT_EQ(outcome.Cut(), test.first_row > 1);
  if (!outcome.Cut()) {
    // Every member of both outlines, each counted once.
    EXPECT_EQ(outcome.members_compared, MembersInOutlineOrder(handles.original_outline).size() +
                                            MembersInOutlineOrder(handles.modified_outline).size());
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

Outcome WithFault(const FaultCase& fault, const PassThreading& threading) {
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
  engine.comparison.threading = {4, 3};
  OlapTestFailNthCall(fault.function, fault.call, OLAP_STATUS_BAD_HANDLE);
  const OlapHandle original = engine.comparison.handles.original_outline;
  EXPECT_FALSE(WalkShared(engine.comparison, original, FirstMember(original), CompareMember));
  OlapTestClearFaults();
  EXPECT_EQ(engine.matched.Count(), 0u);
  EXPECT_EQ(engine.progress.members_compared.load(), 0u);
  EXPECT_EQ(engine.sink.trace, std::vector<std::string>{});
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
                      FaultCase{"InfoInTheModifiedPass", "OlapOtlGetMemberInfo", 975},
                      FaultCase{"EveryChangeAliasRead", "OlapOtlGetMemberAlias", 11, kEveryChange},
                      FaultCase{"EveryChangeFormulaRead", "OlapOtlGetMemberFormula", 9,
                                kEveryChange}),
    [](const auto& info) { return std::string(info.param.name); });

// A walk that does not fill one range is left to the calling thread.
TEST(SharedWalk, LeavesAWalkShorterThanARangeAlone) {
  EngineRun engine(kBicycles);
  engine.comparison.threading = {1, 100000};
  const OlapHandle original = engine.comparison.handles.original_outline;
  EXPECT_FALSE(WalkShared(engine.comparison, original, FirstMember(original), CompareMember));
  EXPECT_EQ(engine.matched.Count(), 0u);
  EXPECT_EQ(engine.sink.trace, std::vector<std::string>{});
}

// What a pass gives a sink whose rows cannot be written: the matches made
// up to the first row.
size_t MatchesBeforeTheFirstRowFails(const PassThreading& threading) {
  EngineRun engine(kBicycles);
  engine.comparison.threading = threading;
  FailingSink failing;
  const Comparison comparison = engine.WithSink(failing);
  EXPECT_THROW(WalkOriginal(comparison, FirstMember(comparison.handles.original_outline)),
               std::runtime_error);
  EXPECT_EQ(failing.rows_tried, 1);
  return engine.matched.Count();
}

// An error of the sink ends the replay where a pass on one thread meets it.
TEST(SharedWalk, EndsAtAnErrorOfTheSinkWhereAPassOnOneThreadEnds) {
  const size_t alone = MatchesBeforeTheFirstRowFails({0, 1});
  EXPECT_GT(alone, 0u);
  EXPECT_EQ(MatchesBeforeTheFirstRowFails({1, 2}), alone);
}

}  // namespace
}  // namespace compare::testing
