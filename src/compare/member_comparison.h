// The visitor of the original-side walk: finds the member's counterpart in the
// modified outline by name or alias, reports it deleted, moved or changed,
// records the match, and starts a matched dimension's sheet.
#pragma once

#include "platform/olap/olap_api.h"
#include "src/run/run_state.h"

namespace compare {

void CompareMember(run::RunState& run, OlapHandle member);

}  // namespace compare
