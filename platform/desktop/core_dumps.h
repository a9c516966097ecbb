// Keeping what a process holds, such as a password, out of core dumps and
// out of the reach of the user's other processes.
#pragma once

namespace desktop {

// From now on the process writes no core dump, and the user's other
// processes may neither trace it nor read its memory or environment, as if
// it ran as another user. False when the system refused either.
bool ForbidCoreDumps();

}  // namespace desktop
