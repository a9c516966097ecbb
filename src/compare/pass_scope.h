// What the visits of a comparison pass read and where they write. A pass on
// one thread works on the run itself: its rows go to the spreadsheet at once.
// A pass split over threads gives each range of the outline a scope of its
// own, which records the range's rows, sheet starts and matches so that they
// can be replayed on the run in outline order.
#pragma once

#include <string_view>

#include "platform/olap/olap_api.h"
#include "src/run/change_entry.h"
#include "src/run/shared_occurrence_chains.h"

namespace compare {

struct PassHandles {
  OlapHandle original_outline = 0;
  OlapHandle modified_outline = 0;
  // The context that opened the outlines, which receives their item lists.
  OlapHandle local_context = 0;
};

class PassScope {
 public:
  PassScope(const PassHandles& handles, OlapStatus& last_status,
            run::SharedOccurrenceChains& shared_chains)
      : handles(handles), shared_chains(shared_chains), last_status_(last_status) {}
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

  // A change row at the active cell. Throws sheet::SheetError when the
  // spreadsheet fails.
  virtual void WriteRow(std::string_view label, const run::ChangeEntry& entry) = 0;
  // The sheet writer's call for a dimension that starts.
  virtual void StartDimensionSheet(std::string_view name, bool check,
                                   std::string_view matched_name) = 0;
  // An entry of the matched members; the first entry of a key stays.
  virtual void RecordMatch(OlapHandle modified_member, std::string_view name) = 0;
  // Whether the matched members hold a non-empty name for the member.
  virtual bool IsMatched(OlapHandle modified_member) const = 0;

  const PassHandles handles;
  // The occurrence chains of the modified outline read so far.
  run::SharedOccurrenceChains& shared_chains;

 private:
  OlapStatus& last_status_;
  bool any_call_failed_ = false;
};

}  // namespace compare
