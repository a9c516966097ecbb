#include "src/compare/outline_walk.h"

#include <unordered_set>
#include <vector>

#include "src/compare/added_member.h"
#include "src/compare/direct_scope.h"
#include "src/compare/member_comparison.h"
#include "src/compare/row_limit.h"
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
//
// A member is a dimension when no member waits for its sibling query: a
// skipped one is walked past to its next sibling.
void Walk(const Comparison& comparison, OlapHandle outline, OlapHandle first, Visitor visit,
          const std::unordered_set<OlapHandle>* skipped) {
  DirectScope scope(comparison);
  OlapStatus& last_status = comparison.last_status;
  common::RunProgress& progress = comparison.progress;
  uint64_t uncounted = 0;
  struct CountOnExit {
    common::RunProgress& progress;
    uint64_t& visits;
    ~CountOnExit() { progress.Add(visits); }
  } count_on_exit{progress, uncounted};
  std::vector<OlapHandle> awaiting_sibling_query;
  OlapHandle step = first;
  for (;;) {
    if (step != 0 && !RowLimitPassed(comparison.sink)) {
      if (awaiting_sibling_query.empty() && IsSkipped(skipped, step)) {
        OlapHandle sibling = 0;
        last_status = OlapOtlGetNextSibling(outline, step, &sibling);
        step = (last_status == 0) ? sibling : 0;
        continue;
      }
      visit(scope, step);
      if (++uncounted == kVisitsCountedAtOnce) {
        progress.Add(uncounted);
        uncounted = 0;
        if (progress.StopRequested()) throw common::RunStopped();
      }
      OlapHandle child = 0;
      last_status = OlapOtlGetChild(outline, step, &child);
      awaiting_sibling_query.push_back(step);
      step = (last_status == 0) ? child : 0;
      continue;
    }
    // The current chain has ended: the innermost waiting member goes on.
    if (awaiting_sibling_query.empty()) return;
    const OlapHandle member = awaiting_sibling_query.back();
    awaiting_sibling_query.pop_back();
    OlapHandle sibling = 0;
    last_status = OlapOtlGetNextSibling(outline, member, &sibling);
    step = (last_status == 0) ? sibling : 0;
  }
}

void WalkEitherWay(const Comparison& comparison, OlapHandle outline, OlapHandle first,
                   Visitor visit, const std::unordered_set<OlapHandle>* skipped) {
  if (comparison.progress.StopRequested()) throw common::RunStopped();
  if (WalkShared(comparison, outline, first, visit, skipped)) return;
  Walk(comparison, outline, first, visit, skipped);
}

const std::unordered_set<OlapHandle>* Skipped(
    const Comparison& comparison, std::unordered_set<OlapHandle> SkippedDimensions::*side) {
  return comparison.skipped_dimensions != nullptr ? &(comparison.skipped_dimensions->*side)
                                                  : nullptr;
}

}  // namespace

void WalkOriginal(const Comparison& comparison, OlapHandle member) {
  WalkEitherWay(comparison, comparison.handles.original_outline, member, CompareMember,
                Skipped(comparison, &SkippedDimensions::original));
}

void WalkModified(const Comparison& comparison, OlapHandle member) {
  WalkEitherWay(comparison, comparison.handles.modified_outline, member, CheckAddedMember,
                Skipped(comparison, &SkippedDimensions::modified));
}

}  // namespace compare
