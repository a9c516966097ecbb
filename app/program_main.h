// What both programs of outline-delta do from main: the batch program, and
// the interactive one that an empty command line starts in its place.
#pragma once

#include <memory>

#include "src/driver/run_services.h"

// Starts the interactive mode; null when it cannot. `argc` and `argv` are
// the program's; they must outlive the mode.
using InteractiveStart = std::unique_ptr<driver::InteractiveMode> (*)(int& argc, char** argv);

int ProgramMain(int argc, char** argv, InteractiveStart start_interactive);
