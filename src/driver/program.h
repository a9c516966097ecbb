// The program as the command line starts it: help and version, the check of
// a batch command line, the run, and how it ends.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace driver {

// The program's arguments (without the program name). Returns the exit
// status; writes usage and version on `out`, failures on `err`.
int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace driver
