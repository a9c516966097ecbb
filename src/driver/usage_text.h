// What the program prints about its own use: the usage line that goes with
// every refusal of a command line, and the help of --help.
#pragma once

#include <string>

namespace driver {

// One line, ended by a line feed.
std::string UsageLine();

// The usage line, the options and what they take, and the exit statuses.
std::string HelpText();

}  // namespace driver
