// A run whose outlines the user chooses in the dialogs.
#pragma once

#include <ostream>

#include "src/driver/run_services.h"

namespace driver {

// Runs the sequence with the dialogs' session holder and acquisition, then
// leaves the report open until the user closes its window. Returns 0 when
// the run went through or the user cancelled it, 1 when it failed: the user
// is told why in a message box, with the text of a batch run's failure line,
// which is written on `err` as well.
int RunInteractive(InteractiveMode& interactive, std::ostream& err);

}  // namespace driver
