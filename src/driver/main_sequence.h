// The whole of one run: acquiring both outlines, opening them, the two
// comparison passes with the report, and the clean-up.
#pragma once

#include "src/driver/run_services.h"
#include "src/driver/run_state.h"

namespace driver {

// Runs the sequence once. Each step is tried on its own: an error raised in
// one ends that step only, and its message is recorded for the failure line
// of a batch run or the message box of an interactive one, which then offers
// no report. A failed status or a missing handle goes straight to the
// clean-up, which always runs. With a desktop, the outlines are opened and
// compared on a thread of their own while the report window shows progress.
// An interactive run that fails after its outlines were chosen sets
// `chooses_again` and keeps the dialogs and the login for the next run, in
// which the user chooses again; any other run ends them.
void Main(RunState& run, const Invocation& invocation, RunServices& services);

}  // namespace driver
