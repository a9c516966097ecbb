// Work on a thread of its own while the user-interface thread runs its
// events, made safe against the end of the process: Qt ends it with exit()
// on the user-interface thread when the display's connection breaks, and the
// destructors that exit() runs would pull the work's data away from under
// it. The work is asked to stop and its thread joined before them.
#pragma once

#include <functional>

namespace sheet {

// Runs `work` on another thread and returns once it has ended, throwing what
// it threw; meanwhile the calling thread runs its events. `stop`, when
// given, is called if the process ends first, before the thread is joined.
void RunOnWorkThread(const std::function<void()>& work, const std::function<void()>& stop);

}  // namespace sheet
