// The interactive mode on the desktop: Qt's application with the dialogs'
// forms and the desktop services under them.
#pragma once

#include <memory>

#include "src/driver/run_services.h"

namespace dialogs {

// Null when the display cannot be opened. `argc` and `argv` are the
// program's; they must outlive the mode.
std::unique_ptr<driver::InteractiveMode> StartInteractiveMode(int& argc, char** argv);

}  // namespace dialogs
