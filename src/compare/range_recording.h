// The scope of one range of a pass that runs on several threads: the visits
// of the range write into it instead of into the comparison, and it replays
// what they wrote into the comparison afterwards, in the order they wrote it,
// as the visits themselves would have on one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/compare/direct_scope.h"
#include "src/compare/pass_scope.h"

namespace compare {

class RangeRecording final : public PassScope {
 public:
  // `matched`: the table of the original-side pass, complete by the time the
  // modified-side pass's visits read it.
  RangeRecording(const PassHandles& handles, SharedOccurrenceChains& shared_chains,
                 const MatchedMembers& matched);

  // Called around each visit of the range.
  void BeginVisit() { visit_wrote_ = false; }
  void EndVisit();

  void WriteRow(std::string_view label, const ChangeEntry& entry) override;
  void StartDimensionSheet(const SheetStart& start) override;
  void RecordMatch(OlapHandle modified_member, bool named) override;

  // What the replay carries from one range to the next.
  struct ReplayState {
    // Whether the active row may have moved since it was last compared with
    // the row limit (true before the first visit).
    bool row_may_have_moved = true;
    // The visits replayed so far.
    uint64_t visits = 0;
  };
  // Replays the range into `target`: before each visit the row limit is
  // checked, as a walk step does, and a visit refused there ends the replay
  // (false returned). Rows, sheet starts and matches reach the target in the
  // order the visits made them; an error of the sink ends the replay where
  // it is raised.
  bool Replay(DirectScope& target, ReplayState& state) const;

 private:
  // Each event is one word of its kind, the high bits its details, followed
  // by the words its details need; texts go to texts_ in event order.
  enum Kind : uint32_t {
    kEmptyVisits,  // high bits: a number of visits that wrote nothing
    kRow,          // high bits: kHasProperty...; then the lengths of the label and the texts
    kSheet,        // high bits: kModifiedPass or 0; then the two names' lengths
    kMatch,        // high bits: whether the name is not empty; then the handle
  };
  static constexpr uint32_t kKindBits = 3;
  static constexpr uint32_t kKindMask = (1u << kKindBits) - 1;
  // On the first event of a visit.
  static constexpr uint32_t kStartsVisit = 1u << kKindBits;
  static constexpr uint32_t kDetailShift = kKindBits + 1;
  static constexpr uint32_t kMostEmptyVisits = UINT32_MAX >> kDetailShift;
  // The details of a row: what its entry holds beyond its text and kind.
  static constexpr uint32_t kHasProperty = 1;
  static constexpr uint32_t kHasOldValue = 2;
  static constexpr uint32_t kHasNewValue = 4;
  // The detail of a sheet start.
  static constexpr uint32_t kModifiedPass = 1;

  void Begin(Kind kind, uint32_t detail);
  void AddText(std::string_view text);
  void AddField(const std::optional<std::string>& field);

  OlapStatus last_status_ = 0;
  std::vector<uint32_t> events_;
  std::string texts_;
  bool visit_wrote_ = false;
  // Whether the last event is a count of empty visits that can grow.
  bool empty_visits_last_ = false;
};

}  // namespace compare
