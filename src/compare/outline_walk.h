// The two passes over the outlines: depth-first, in outline order, stopping at
// the report's row limit.
//
// A large outline's pass is shared between threads: one walks the outline and
// cuts the members into ranges, the others visit the ranges, each recording
// what its visits write, and the recordings are replayed on the run in
// outline order. The report, the matched members and the statuses are then
// those of a pass on one thread. Should any call of the shared pass return a
// non-zero status, or a visit raise an error, the pass is made again on one
// thread, so that the status rules hold exactly.
#pragma once

#include "platform/olap/olap_api.h"
#include "src/run/run_state.h"

namespace compare {

// The last active row at which a walk still visits members: the .xlsx
// format's 1,048,576 rows leave room below it for the rest of the visit under
// way and for the row that says the report was cut short.
inline constexpr int kLastVisitedRow = 1'048'570;

void WalkOriginal(run::RunState& run, OlapHandle member);
void WalkModified(run::RunState& run, OlapHandle member);

}  // namespace compare
