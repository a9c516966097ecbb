/*
 * Passes what a visit writes straight on to the run: rows, sheet starts and matches take effect
 * during the visit, and none is held back for a replay.
 */
#include "src/compare/run_pass_scope.h"

#include <memory>

#include "src/compare/change_row.h"
#include "src/report/dimension_sheet_writer.h"

namespace compare {

RunPassScope::RunPassScope(run::RunState& run)
    : PassScope({run.hOriginalOutline, run.hModifiedOutline, run.hLocalCtx}, run.LastStatus,
                run.shared_chains),
      run_(run) {}

void RunPassScope::WriteRow(std::string_view label, const run::ChangeEntry& entry) {
  WriteChangeRow(run_, label, entry);
}

void RunPassScope::StartDimensionSheet(std::string_view name, bool check,
                                       std::string_view matched_name) {
  report::WriteDimensionSheet(run_, name, check, matched_name);
}

void RunPassScope::RecordMatch(OlapHandle modified_member, std::string_view name) {
  // The table is created by the first match. Until then the pointer is null, which IsMatched tests
  // first and answers with false.
  if (!run_.MatchedMembers) run_.MatchedMembers = std::make_unique<run::MatchedMembers>();
  run_.MatchedMembers->Add(modified_member, name);
}

bool RunPassScope::IsMatched(OlapHandle modified_member) const {
  return run_.MatchedMembers && run_.MatchedMembers->Matched(modified_member);
}

}  // namespace compare
