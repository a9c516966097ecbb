#include "src/compare/outline_walk.h"

#include <vector>

#include "src/compare/added_member.h"
#include "src/compare/change_row.h"
#include "src/compare/member_comparison.h"
#include "src/report/running_spreadsheet.h"

namespace compare {
namespace {

using Visitor = void (*)(run::RunState&, OlapHandle);

// Step 1 of every walk step. Rows are written only at or below the active
// cell, so once it has passed the limit every later step of either walk
// refuses too. The first refusal cuts the report.
bool RowLimitPassed(run::RunState& run) {
  if (report::RunningApplication(run).ActiveCell().Row() <= kLastVisitedRow) return false;
  CutReport(run);
  return true;
}

// Depth-first pre-order in outline order. A walk step visits its member,
// walks the child's chain, then queries the next sibling and walks on from
// it; the sibling step is the last thing a step does, so it replaces the
// step instead of nesting in it. What remains is a stack of the members whose
// sibling query waits for their children's chain to end: as deep as the
// outline, on the heap, whatever the number of siblings.
void Walk(run::RunState& run, OlapHandle outline, OlapHandle first, Visitor visit) {
  std::vector<OlapHandle> awaiting_sibling_query;
  OlapHandle step = first;
  for (;;) {
    if (step != 0 && !RowLimitPassed(run)) {
      visit(run, step);
      OlapHandle child = 0;
      run.LastStatus = OlapOtlGetChild(outline, step, &child);
      awaiting_sibling_query.push_back(step);
      step = (run.LastStatus == 0) ? child : 0;
      continue;
    }
    // The current chain has ended: the innermost waiting member goes on.
    if (awaiting_sibling_query.empty()) return;
    const OlapHandle member = awaiting_sibling_query.back();
    awaiting_sibling_query.pop_back();
    OlapHandle sibling = 0;
    run.LastStatus = OlapOtlGetNextSibling(outline, member, &sibling);
    step = (run.LastStatus == 0) ? sibling : 0;
  }
}

}  // namespace

void WalkOriginal(run::RunState& run, OlapHandle member) {
  Walk(run, run.hOriginalOutline, member, CompareMember);
}

void WalkModified(run::RunState& run, OlapHandle member) {
  Walk(run, run.hModifiedOutline, member, CheckAddedMember);
}

}  // namespace compare
