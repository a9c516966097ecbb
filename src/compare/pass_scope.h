// What the visits of a comparison pass read and where they write. A pass on
// one thread works on the comparison itself (DirectScope): its rows go to the
// sink at once. A pass split over threads gives each range of the outline a
// scope of its own (RangeRecording), which records the range's rows, sheet
// starts and matches so that they can be replayed in outline order.
#pragma once

#include <string_view>

#include "platform/olap/olap_api.h"
#include "src/compare/change_entry.h"
#include "src/compare/change_sink.h"
#include "src/compare/comparison.h"
#include "src/compare/matched_members.h"
#include "src/compare/member_lists.h"
#include "src/compare/parent_record.h"
#include "src/compare/shared_occurrence_chains.h"

namespace compare {

class PassScope {
 public:
  // `matched`: the matches of the original-side pass, complete by the time
  // the modified-side pass reads them.
  PassScope(const PassHandles& handles, OlapStatus& last_status,
            SharedOccurrenceChains& shared_chains, const MatchedMembers& matched)
      : handles(handles),
        shared_chains(shared_chains),
        last_status_(last_status),
        matched_(matched) {}
  virtual ~PassScope() = default;
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

  // Every API call's status becomes the last status; returns it.
  OlapStatus Store(OlapStatus status) {
    last_status_ = status;
    if (status != 0) any_call_failed_ = true;
    return status;
  }
  OlapStatus LastStatus() const { return last_status_; }
  // Whether any status stored in this scope was non-zero.
  bool AnyCallFailed() const { return any_call_failed_; }

  // A change row on the current sheet.
  virtual void WriteRow(std::string_view label, const ChangeEntry& entry) = 0;
  // A dimension that starts its sheet.
  virtual void StartDimensionSheet(const SheetStart& start) = 0;
  // An entry of the matched members: `named` when the member's name as read
  // is not empty (an empty one reads as not matched). The first entry of a
  // key stays.
  virtual void RecordMatch(OlapHandle modified_member, bool named) = 0;
  // Whether the matched members hold a non-empty name for the member.
  bool IsMatched(OlapHandle modified_member) const { return matched_.Matched(modified_member); }

  const PassHandles handles;
  // The occurrence chains of the modified outline read so far.
  SharedOccurrenceChains& shared_chains;
  // Records read once for the many members that refer to them, kept as long
  // as the scope: one pass on one thread, or one range of a shared pass.
  LastParent original_parent;
  LastParent modified_parent;
  KnownAttributeMembers original_attributes;
  KnownAttributeMembers modified_attributes;

 private:
  OlapStatus& last_status_;
  const MatchedMembers& matched_;
  bool any_call_failed_ = false;
};

}  // namespace compare
