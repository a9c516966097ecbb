// A check run in a forked child, so that what it changes of its process (its
// processors, its core dump settings) leaves the test program as it was.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace test_support {

template <typename Check>
testing::AssertionResult HoldsInAChild(Check check) {
  const pid_t child = fork();
  if (child < 0) return testing::AssertionFailure() << "no child could be made";
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return testing::AssertionFailure() << "waitpid failed";
  if (!WIFEXITED(status)) return testing::AssertionFailure() << "the child ended by a signal";
  if (WEXITSTATUS(status) != 0) return testing::AssertionFailure() << "not so in the child";
  return testing::AssertionSuccess();
}

}  // namespace test_support
