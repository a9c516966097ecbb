#include "src/compare/outline_walk.h"

#include <vector>

#include "src/compare/added_member.h"
#include "src/compare/member_comparison.h"
#include "src/compare/row_limit.h"
#include "src/compare/run_pass_scope.h"
#include "src/compare/shared_walk.h"

namespace compare {
namespace {

// Progress is raised every this many visits.
constexpr uint64_t kVisitsCountedAtOnce = 4096;

// Depth-first pre-order in outline order. A walk step visits its member,
// walks the child's chain, then queries the next sibling and walks on from
// it; the sibling step is the last thing a step does, so it replaces the
// step instead of nesting in it. What remains is a stack of the members whose
// sibling query waits for their children's chain to end: as deep as the
// outline, on the heap, whatever the number of siblings.
void Walk(run::RunState& run, OlapHandle outline, OlapHandle first, Visitor visit) {
  RunPassScope scope(run);
  uint64_t uncounted = 0;
  struct CountOnExit {
    run::RunState& run;
    uint64_t& visits;
    ~CountOnExit() { run.progress.Add(visits); }
  } count_on_exit{run, uncounted};
  std::vector<OlapHandle> awaiting_sibling_query;
  OlapHandle step = first;
  for (;;) {
    if (step != 0 && !RowLimitPassed(run)) {
      visit(scope, step);
      if (++uncounted == kVisitsCountedAtOnce) {
        run.progress.Add(uncounted);
        uncounted = 0;
      }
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

void WalkEitherWay(run::RunState& run, OlapHandle outline, OlapHandle first, Visitor visit,
                   const run::MatchedMembers* matched) {
  if (WalkShared(run, outline, first, visit, matched)) return;
  Walk(run, outline, first, visit);
}

}  // namespace

void WalkOriginal(run::RunState& run, OlapHandle member) {
  WalkEitherWay(run, run.hOriginalOutline, member, CompareMember, nullptr);
}

void WalkModified(run::RunState& run, OlapHandle member) {
  WalkEitherWay(run, run.hModifiedOutline, member, CheckAddedMember, run.MatchedMembers.get());
}

}  // namespace compare
