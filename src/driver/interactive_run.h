// A run whose outlines the user chooses in the dialogs.
#pragma once

#include <ostream>

#include "src/driver/run_services.h"

namespace driver {

// Runs the sequence with the dialogs' session holder and acquisition.
// Returns 0 when the run went through or the user cancelled it, 1 when it
// failed; the dialogs have told the user why, and the failure is written on
// `err` as well.
int RunInteractive(InteractiveMode& interactive, std::ostream& err);

}  // namespace driver
