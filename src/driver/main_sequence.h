// The whole of one run: acquiring both outlines, opening them, the two
// comparison passes with the report, and the clean-up.
#pragma once

#include "src/driver/run_services.h"
#include "src/run/run_state.h"

namespace driver {

// Runs the sequence once. Each step is tried on its own: an error raised in
// one ends that step only, and in a batch run its message is recorded for
// the failure line. A failed status or a missing handle goes straight to the
// clean-up, which always runs.
void Main(run::RunState& run, const Invocation& invocation, RunServices& services);

}  // namespace driver
