#include "platform/desktop/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace desktop {
namespace {

// In a child, so that the test program itself stays as it was.
TEST(ForbidCoreDumpsTest, LeavesTheProcessNotDumpableAndWithoutRoomForACore) {
  const pid_t child = fork();
  if (child == 0) {
    const bool forbidden = ForbidCoreDumps();
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    _exit(forbidden && prctl(PR_GET_DUMPABLE) == 0 && core.rlim_cur == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace desktop
