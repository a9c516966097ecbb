// Keeping a password out of where others can read it: the process's argument
// list, which every user of the machine can read, and core dumps.
#pragma once

#include <string>
#include <vector>

namespace driver {

// Overwrites with blanks, in place, the value of every -p option that the
// command line made of these arguments holds. Call it first thing, after
// copying the arguments.
void BlankPasswordArguments(int argc, char** argv);

// Whether a run of these arguments (without the program's name) may come to
// hold a password: an interactive run, whose logins ask for one; a -p; one
// in the environment; or a server outline, for which one may be asked on the
// terminal. Such a run is kept out of core dumps.
bool MayHoldAPassword(const std::vector<std::string>& arguments, bool environment_password);

}  // namespace driver
