// Obtaining the two outlines as local outline files: outline files are used
// where they lie, server outlines are fetched into the temporary files.
#pragma once

#include "src/driver/run_services.h"
#include "src/driver/run_state.h"

namespace driver {

// True when Main is to go on with the comparison. Without a command line the
// choice is the interactive acquisition's (false without one). Otherwise
// takes the command line's options into the run, ends it at once when an outline
// file does not exist, obtains the API instance and the local context, and
// fetches each server outline with an automatic login.
// Failures are left as LastStatus; those that will end the run are recorded
// for the batch run's failure line. Errors of the client API start-up and of
// the temporary files pass to the caller.
bool AcquireOutlines(RunState& run, const Invocation& invocation, RunServices& services);

}  // namespace driver
