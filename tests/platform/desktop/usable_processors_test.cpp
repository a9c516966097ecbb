/*
 * Checks how many processors are counted as usable, given an affinity mask and the CPU quotas of
 * control groups. The first tests try the two text parsers alone; the next one combines them in
 * UsableProcessors with a reader that serves files from a map, so the machine's own groups play no
 * part. The last one narrows a real mask in a child process and calls the form without arguments.
 */
#include "platform/desktop/usable_processors.h"

#include <sched.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/holds_in_a_child.h"

namespace desktop {
namespace {

// The text holds a quota and a period, and their quotient is rounded up: 150000 over 100000 gives
// 2, and 1 over 100000 still gives 1. The result 0 means no limit, which is also the answer to
// text that is not exactly two positive numbers.
TEST(ProcessorsOfQuotaTest, RoundsAQuotaUpAndReadsNoLimitAsNone) {
  struct Case {
    const char* cpu_max;
    size_t processors;
  };
  const std::vector<Case> cases = {
      {"max 100000\n", 0},      {"100000 100000\n", 1},
      {"150000 100000\n", 2},   {"400000 100000", 4},
      {"50000 100000\n", 1},    {"1 100000\n", 1},
      {"1600000 100000\n", 16}, {"0 100000\n", 0},
      {"100000 0\n", 0},        {"", 0},
      {"100000\n", 0},          {"-5 100000\n", 0},
      {"12x 100000\n", 0},      {"100000 100000 7\n", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProcessorsOfQuota(c.cpu_max), c.processors) << '"' << c.cpu_max << '"';
  }
}

// The folder is what follows "0::" on its line, wherever that line stands and with or without a
// line end. An empty result means that there is no such line, which differs from "/", the root
// group.
TEST(CgroupFolderTest, TakesTheUnifiedHierarchysLineOnly) {
  EXPECT_EQ(CgroupFolder("0::/user.slice/session-2.scope\n"), "/user.slice/session-2.scope");
  EXPECT_EQ(CgroupFolder("0::/\n"), "/");
  EXPECT_EQ(CgroupFolder("4:memory:/jobs/7\n1:cpu:/jobs/7\n0::/jobs/7\n"), "/jobs/7");
  // Only the controllers of the first version: no quota of cpu.max applies.
  EXPECT_EQ(CgroupFolder("4:memory:/jobs/7\n1:cpu,cpuacct:/jobs/7\n"), "");
  EXPECT_EQ(CgroupFolder(""), "");
  EXPECT_EQ(CgroupFolder("0::/last-line-without-end"), "/last-line-without-end");
}

// The group's own quota, those of the groups above it and the root's all count. In the case of two
// quotas, 800000 gives 8 and 300000 in the parent gives 3, so 3 of the 16 processors are usable. A
// missing or unreadable quota lowers nothing, and the result is 1 even when the mask is unknown.
TEST(UsableProcessorsTest, TakesTheSmallestOfTheMaskAndTheQuotasOfEveryGroupAbove) {
  struct Case {
    const char* what;
    size_t affinity;
    const char* self_cgroup;
    std::map<std::string, std::string> files;
    size_t usable;
  };
  const std::vector<Case> cases = {
      {"no group", 16, "", {}, 16},
      {"a group without a quota file", 16, "0::/a/b\n", {}, 16},
      {"no limit", 16, "0::/a\n", {{"/cg/a/cpu.max", "max 100000\n"}}, 16},
      {"the group's own quota", 16, "0::/a/b\n", {{"/cg/a/b/cpu.max", "250000 100000\n"}}, 3},
      {"a quota above the group",
       16,
       "0::/a/b\n",
       {{"/cg/a/b/cpu.max", "max 100000\n"}, {"/cg/a/cpu.max", "200000 100000\n"}},
       2},
      {"the smallest of two quotas",
       16,
       "0::/a/b\n",
       {{"/cg/a/b/cpu.max", "800000 100000\n"}, {"/cg/a/cpu.max", "300000 100000\n"}},
       3},
      {"the root's quota", 16, "0::/a\n", {{"/cg/cpu.max", "400000 100000\n"}}, 4},
      {"a mask narrower than the quota", 2, "0::/a\n", {{"/cg/a/cpu.max", "800000 100000\n"}}, 2},
      {"a quota below one processor", 8, "0::/a\n", {{"/cg/a/cpu.max", "20000 100000\n"}}, 1},
      {"an unknown mask", 0, "", {}, 1},
      {"an unreadable quota", 6, "0::/a\n", {{"/cg/a/cpu.max", "unreadable"}}, 6},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    // A path that is not in the map counts as a file that cannot be read. Every path asked for is
    // noted for the check below.
    const FileReader read = [&](const std::string& path, std::string& content) {
      asked.push_back(path);
      const auto file = c.files.find(path);
      if (file == c.files.end()) return false;
      content = file->second;
      return true;
    };
    EXPECT_EQ(UsableProcessors(c.affinity, c.self_cgroup, "/cg", read), c.usable) << c.what;
    for (const std::string& path : asked) {
      // A doubled slash would only miss its entry in the map and pass as a missing quota, so the
      // paths are checked as well.
      EXPECT_EQ(path.find("//"), std::string::npos) << c.what << ": " << path;
    }
  }
}

// In a child, narrowed to its first processor as `taskset` would: the count
// is worked out once for the process, and the test program keeps its mask.
TEST(UsableProcessorsTest, ThisProcessCountsTheProcessorsOfItsMaskOnly) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  // The lowest allowed processor need not be number 0: with a mask of 4 to 7 this finds 4.
  int first = 0;
  while (!CPU_ISSET(first, &mask)) ++first;
  EXPECT_TRUE(test_support::HoldsInAChild([first] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // A mask that cannot be narrowed fails the test, instead of letting it count with the old one.
    return sched_setaffinity(0, sizeof one, &one) == 0 && UsableProcessors() == 1;
  }));
}

}  // namespace
}  // namespace desktop
