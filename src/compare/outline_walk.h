// The two passes over the outlines: depth-first, in outline order, stopping at
// the report's row limit.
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
