// One range of a pass shared between threads: what its visits write is kept,
// and replayed into the comparison in the order they wrote it, the row limit
// checked before each visit as a walk step does.
#include "src/compare/range_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/compare/change_entries.h"
#include "src/compare/direct_scope.h"
#include "src/compare/row_limit.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

class RangeRecordingTest : public ::testing::Test {
 protected:
  // Four visits: a row and a match; nothing; a dimension's start and its
  // row; a row and a match recorded with an empty name.
  void RecordFourVisits() {
    recording_.BeginVisit();
    recording_.WriteRow("Jan", NotFoundEntry());
    recording_.RecordMatch(0x101, true);
    recording_.EndVisit();
    recording_.BeginVisit();
    recording_.EndVisit();
    recording_.BeginVisit();
    recording_.StartDimensionSheet({"Year", Pass::kOriginal, "Years"});
    recording_.WriteRow("Year", MovedEntry("a", "b"));
    recording_.EndVisit();
    recording_.BeginVisit();
    recording_.WriteRow("Feb", UdaAddedEntry("Flow"));
    recording_.RecordMatch(0x102, false);
    recording_.EndVisit();
  }

  OlapStatus last_status_ = 0;
  MatchedMembers matched_;
  SharedOccurrenceChains shared_chains_;
  RecordingSink sink_;
  common::RunProgress progress_;
  const Comparison comparison_{{}, last_status_, matched_, shared_chains_, sink_, progress_, {}};
  SharedOccurrenceChains range_chains_;
  RangeRecording recording_{comparison_.handles, range_chains_, matched_};
};

TEST_F(RangeRecordingTest, ReplaysWhatItsVisitsWroteInTheirOrder) {
  RecordFourVisits();
  EXPECT_TRUE(sink_.trace.empty()) << "nothing reaches the sink while the range is visited";
  DirectScope target(comparison_);
  RangeRecording::ReplayState state;
  EXPECT_TRUE(recording_.Replay(target, state));
  EXPECT_EQ(sink_.trace,
            (std::vector<std::string>{
                "Jan: Deleted or unable to locate by name/alias.", "sheet Year, matched Years",
                "Year: Moved\nOld Parent: \"a\"\nNew Parent: \"b\"", "Feb: Added UDA \"Flow\""}));
  EXPECT_EQ(sink_.entries.back().second, UdaAddedEntry("Flow")) << "every field of the entry";
  EXPECT_EQ(state.visits, 4u);
  EXPECT_EQ(matched_.Count(), 2u);
  EXPECT_TRUE(matched_.Matched(0x101));
  EXPECT_FALSE(matched_.Matched(0x102)) << "recorded with an empty name";
}

// The first visit's row reaches the limit: the second visit, though it would
// write nothing, is refused, and nothing after it reaches the sink or the
// matched members.
TEST_F(RangeRecordingTest, StopsAtTheRowLimitBeforeTheVisitItRefuses) {
  RecordFourVisits();
  sink_.rows_in_sheet = kLastVisitedRow - 1;
  DirectScope target(comparison_);
  RangeRecording::ReplayState state;
  EXPECT_FALSE(recording_.Replay(target, state));
  EXPECT_EQ(sink_.trace,
            (std::vector<std::string>{"Jan: Deleted or unable to locate by name/alias.", "cut"}));
  EXPECT_EQ(state.visits, 1u);
  EXPECT_EQ(matched_.Count(), 1u);
}

// Its statuses are its own: the comparison's last status is the replay's.
TEST_F(RangeRecordingTest, KeepsTheStatusesOfItsCallsToItself) {
  EXPECT_FALSE(recording_.AnyCallFailed());
  recording_.Store(7);
  recording_.Store(0);
  EXPECT_TRUE(recording_.AnyCallFailed());
  EXPECT_EQ(recording_.LastStatus(), 0);
  EXPECT_EQ(last_status_, 0);
}

}  // namespace
}  // namespace compare::testing
