// The two passes over the outlines: depth-first, in outline order, stopping at
// the report's row limit.
#pragma once

#include "platform/olap/olap_api.h"
#include "src/run/run_state.h"

namespace compare {

// The last active row at which a walk still visits members.
inline constexpr int kLastVisitedRow = 65530;

void WalkOriginal(run::RunState& run, OlapHandle member);
void WalkModified(run::RunState& run, OlapHandle member);

}  // namespace compare
