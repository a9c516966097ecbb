#include "platform/desktop/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace desktop {

bool ForbidCoreDumps() {
  // Not dumpable alone may still leave a core readable by root, where the
  // system is set so (fs.suid_dumpable = 2); a size limit of 0 leaves none.
  rlimit core{};
  bool forbidden = getrlimit(RLIMIT_CORE, &core) == 0;
  core.rlim_cur = 0;
  forbidden = forbidden && setrlimit(RLIMIT_CORE, &core) == 0;
  return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && forbidden;
}

}  // namespace desktop
