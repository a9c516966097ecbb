// A pass shared between threads: one thread walks the outline in outline
// order and cuts its members into ranges; the others visit the ranges, each
// visit writing into its range's recording; once every range is done, the
// recordings are replayed on the run in outline order on the calling thread,
// the row limit checked before each visit as a walk step does.
#pragma once

#include "platform/olap/olap_api.h"
#include "src/compare/pass_scope.h"
#include "src/run/matched_members.h"
#include "src/run/run_state.h"

namespace compare {

using Visitor = void (*)(PassScope& scope, OlapHandle member);

// Whether the pass was made. It is not made, and the run is as before, when
// the run's threading keeps passes on one thread, when the walk does not
// fill one range, when threads cannot be started, and when a call of the
// walk or of a visit returned a non-zero status or a visit raised an error:
// the caller then makes the pass on its own thread.
//
// `matched`: the complete table of the original-side pass, read by the
// modified-side pass's visits.
bool WalkShared(run::RunState& run, OlapHandle outline, OlapHandle first, Visitor visit,
                const run::MatchedMembers* matched);

}  // namespace compare
