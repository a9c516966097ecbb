#include "platform/desktop/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "tests/support/holds_in_a_child.h"

namespace desktop {
namespace {

// In a child, so that the test program itself stays as it was.
TEST(ForbidCoreDumpsTest, LeavesTheProcessNotDumpableAndWithoutRoomForACore) {
  EXPECT_TRUE(test_support::HoldsInAChild([] {
    const bool forbidden = ForbidCoreDumps();
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    return forbidden && prctl(PR_GET_DUMPABLE) == 0 && core.rlim_cur == 0;
  }));
}

}  // namespace
}  // namespace desktop
