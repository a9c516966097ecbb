// The program as git's external diff driver (diff.<driver>.command
// "outline-delta --git-diff"): git appends, for each changed outline, its
// path, then the old file, its object name and mode, and the new file, its
// object name and mode; for a renamed file, also the new path and what git
// says of the rename; for an unmerged path, the path alone. A file added or
// deleted is /dev/null, which reads as an outline without members.
//
// The text report of the comparison goes to standard output under a header
// that names the path, as git names it in its own diffs. The status is 0 for
// every comparison, whatever it finds, and also for one that fails, which
// says why in one line of the diff: a non-zero status stops git. Only a
// command line that git cannot have made (a driver set up wrongly) and a
// failed write to standard output end with another status.
#pragma once

#include <ostream>

#include "src/driver/command_line.h"

namespace driver {

int RunGitDiff(const ParsedCommandLine& command_line, std::ostream& out, std::ostream& err);

}  // namespace driver
