/*
 * Checks the stack of mouse pointers: Set with a pointer saves the one shown and shows the new
 * one, and Set with kPointerRestore goes back to the one saved. The table runs short sequences on
 * a stack of its own per case. The tests after it cover the full stack and the shared one behind
 * SetPointer, which works without a screen too.
 */
#include "src/common/pointer_stack.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/src/common/recording_screen.h"

namespace {

using common::kPointerRestore;

struct PointerCase {
  const char* name;
  std::vector<int> calls;
  std::vector<std::string> shown;
  int shown_at_end;
};

void PrintTo(const PointerCase& c, std::ostream* os) {
  *os << c.name;
}

// In the nested pairs, 11 saves 0 and 0 saves 11, so the two pops show 11 and then 0. A pop on an
// empty stack shows nothing and leaves no debt: the push of 11 after it still counts.
const PointerCase kCases[] = {
    {"PushThenPopShowsTheSavedPointer", {11, kPointerRestore}, {"pointer 11", "pointer 0"}, 0},
    {"NestedPairs",
     {11, 0, kPointerRestore, kPointerRestore},
     {"pointer 11", "pointer 0", "pointer 11", "pointer 0"},
     0},
    {"PopOnEmptyStackDoesNothing", {kPointerRestore, 11}, {"pointer 11"}, 11},
    {"OtherNegativeValuesArePushes", {-2, kPointerRestore}, {"pointer -2", "pointer 0"}, 0},
};

class PointerStackTest : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerStackTest, ShowsPointersInOrder) {
  const PointerCase& c = GetParam();
  RecordingScreen screen;
  common::PointerStack stack;
  for (int call : c.calls) stack.Set(call, screen);
  EXPECT_EQ(screen.events, c.shown);
  EXPECT_EQ(stack.Shown(), c.shown_at_end);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerStackTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointerStackCapacityTest, FullStackIgnoresPushesAndKeepsPairsOfTheRest) {
  RecordingScreen screen;
  common::PointerStack stack;
  // The stack holds 51 entries: the first push saves the default pointer, the last saves 50.
  for (int i = 1; i <= 51; ++i) stack.Set(i, screen);
  screen.events.clear();
  stack.Set(99, screen);
  EXPECT_TRUE(screen.events.empty()) << "a 52nd push must do nothing at all";
  EXPECT_EQ(stack.Shown(), 51);
  // The ignored push's pop takes off the 51st instead; 51 pops in all empty it.
  for (int i = 0; i < 51; ++i) stack.Set(kPointerRestore, screen);
  EXPECT_EQ(stack.Depth(), 0u);
  EXPECT_EQ(stack.Shown(), common::kPointerDefault);
}

// The push is made without a screen and shows nothing, but it must still be saved: the pop under a
// screen then shows pointer 0. It also leaves the shared stack as it was.
TEST(SetPointerTest, KeepsTheStackWithoutADisplay) {
  RecordingScreen screen;
  common::SetPointer(11);
  {
    ScreenInUse in_use(screen);
    common::SetPointer(kPointerRestore);
  }
  EXPECT_EQ(screen.events, (std::vector<std::string>{"pointer 0"}));
}

}  // namespace
