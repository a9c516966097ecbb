// The scope of one range of a pass that runs on several threads: the visits
// of the range write into it instead of into the run, and it replays what
// they wrote on the run afterwards, in the order they wrote it, as the
// visits themselves would have on one thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/compare/pass_scope.h"
#include "src/run/matched_members.h"
#include "src/run/run_state.h"

namespace compare {

class RangeRecording final : public PassScope {
 public:
  // `matched`: the complete table of the original-side pass, for the
  // modified-side pass's visits to read; null in the original-side pass.
  RangeRecording(const PassHandles& handles, run::SharedOccurrenceChains& shared_chains,
                 const run::MatchedMembers* matched);

  // Called around each visit of the range.
  void BeginVisit() { visit_wrote_ = false; }
  void EndVisit();

  void WriteRow(std::string_view label, const run::ChangeEntry& entry) override;
  void StartDimensionSheet(std::string_view name, bool check,
                           std::string_view matched_name) override;
  void RecordMatch(OlapHandle modified_member, std::string_view name) override;
  bool IsMatched(OlapHandle modified_member) const override;

  // What the replay carries from one range to the next.
  struct ReplayState {
    // Whether the active row may have moved since it was last compared with
    // the row limit (true before the first visit).
    bool row_may_have_moved = true;
    // The visits replayed so far.
    uint64_t visits = 0;
  };
  // Replays the range on the run: before each visit the row limit is
  // checked, as a walk step does, and a visit refused there ends the replay
  // (false returned). Rows, sheet starts and matches reach the run in the
  // order the visits made them; an error of the spreadsheet ends the replay
  // where it is raised.
  bool Replay(run::RunState& run, ReplayState& state) const;

 private:
  // Each event is one word of its kind, the high bits its details, followed
  // by the words its details need; texts go to texts_ in event order.
  enum Kind : uint32_t {
    kEmptyVisits,  // high bits: a number of visits that wrote nothing
    kRow,          // high bits: kIsChange...; then the lengths of the label and the texts
    kSheet,        // high bits: the check flag; then the two names' lengths
    kMatch,        // high bits: whether the name is not empty; then the handle
  };
  static constexpr uint32_t kKindBits = 3;
  static constexpr uint32_t kKindMask = (1u << kKindBits) - 1;
  // On the first event of a visit.
  static constexpr uint32_t kStartsVisit = 1u << kKindBits;
  static constexpr uint32_t kDetailShift = kKindBits + 1;
  static constexpr uint32_t kMostEmptyVisits = UINT32_MAX >> kDetailShift;
  // The details of a row: what its entry holds beyond its text and kind.
  static constexpr uint32_t kIsChange = 1;
  static constexpr uint32_t kHasProperty = 2;
  static constexpr uint32_t kHasOldValue = 4;
  static constexpr uint32_t kHasNewValue = 8;

  void Begin(Kind kind, uint32_t detail);
  void AddText(std::string_view text);
  void AddField(const std::optional<std::string>& field);

  OlapStatus last_status_ = 0;
  const run::MatchedMembers* matched_;
  std::vector<uint32_t> events_;
  std::string texts_;
  bool visit_wrote_ = false;
  // Whether the last event is a count of empty visits that can grow.
  bool empty_visits_last_ = false;
};

}  // namespace compare
