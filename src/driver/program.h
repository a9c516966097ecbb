// The program as the command line starts it: help and version, the check of
// a batch command line, the run, and how it ends.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "src/driver/run_services.h"

namespace driver {

// Starts the dialogs of the interactive mode on the display; null when the
// display cannot be opened.
using InteractiveModeStart = std::function<std::unique_ptr<InteractiveMode>()>;

// Asks the user for the password of the user named; none when it cannot.
using PasswordPrompt = std::function<std::optional<std::string>(const std::string& user)>;

// OUTLINE_DELTA_PASSWORD, the password when the command line gives no -p.
std::optional<std::string> EnvironmentPassword();

// The program's arguments (without the program name). Returns the exit
// status; writes usage and version on `out`, failures on `err`. An empty
// command line runs the interactive mode that `start_interactive` gives, when
// there is a display. `progress_terminal`: the descriptor of the terminal
// that `err` writes to, where a batch run shows its progress (unless -q);
// -1 when `err` is no terminal. `ask_password` is asked for the password
// that a batch command line lacks when nothing else does, neither -p nor the
// environment; without it, such a command line is refused.
int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               const InteractiveModeStart& start_interactive = nullptr, int progress_terminal = -1,
               const PasswordPrompt& ask_password = nullptr);

}  // namespace driver
