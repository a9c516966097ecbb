// A run whose outlines the user chooses in the dialogs.
#pragma once

#include <ostream>

#include "src/driver/run_services.h"

namespace driver {

// Runs the sequence with the dialogs' session holder and acquisition, then
// leaves the report open until the user closes its window. A run that fails
// after the user chose the outlines is told in a message box, with the text
// of a batch run's failure line, which is written on `err` as well; Compare
// Outlines then comes back with both choices kept. Returns 0 when the run
// went through or the user cancelled it (at Compare Outlines or while the
// report was made), 1 when it failed otherwise.
int RunInteractive(InteractiveMode& interactive, std::ostream& err);

}  // namespace driver
