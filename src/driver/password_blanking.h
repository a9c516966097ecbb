// Keeping the password of -p out of the process's argument list, where every
// user of the machine can read it.
#pragma once

namespace driver {

// Overwrites with blanks, in place, the value of every -p option that the
// command line made of these arguments holds. Call it first thing, after
// copying the arguments.
void BlankPasswordArguments(int argc, char** argv);

}  // namespace driver
