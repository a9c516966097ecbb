// The visitor of the modified-side walk: starts each dimension's sheet and
// reports every member that the original-side pass did not match as added.
#pragma once

#include "platform/olap/olap_api.h"
#include "src/run/run_state.h"

namespace compare {

void CheckAddedMember(run::RunState& run, OlapHandle member);

}  // namespace compare
