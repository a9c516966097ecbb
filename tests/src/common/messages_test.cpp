/*
 * Checks the beeps, message boxes and status line against a RecordingScreen, which logs each call
 * as a string so that whole sequences can be compared. A ScreenInUse puts the screen in place for
 * its scope; without one the helpers run as if there were no display. The pointer stack behind
 * SetPointer outlives a single test, so whatever a test pushes it must also pop.
 */
#include "src/common/messages.h"

#include <gtest/gtest.h>

#include "src/common/beep.h"
#include "src/common/pointer_stack.h"
#include "tests/src/common/recording_screen.h"

namespace {

std::vector<std::string> Repeat(std::vector<std::string> pattern, int times) {
  std::vector<std::string> result;
  for (int i = 0; i < times; ++i) result.insert(result.end(), pattern.begin(), pattern.end());
  return result;
}

// A count of 0 stands for three beeps, 9 is cut to 8, and a negative count gives none. Pending
// events are processed after every beep.
TEST(BeepTimesTest, BeepsTheCountWithinItsLimits) {
  const struct {
    int32_t count;
    int beeps;
  } cases[] = {{0, 3}, {1, 1}, {8, 8}, {9, 8}, {-1, 0}};
  for (const auto& c : cases) {
    RecordingScreen screen;
    // Declared after the screen and so destroyed before it: the helpers never keep a pointer to a
    // dead screen.
    ScreenInUse in_use(screen);
    common::BeepTimes(c.count);
    EXPECT_EQ(screen.events, Repeat({"beep", "events"}, c.beeps)) << "count " << c.count;
  }
}

TEST(ShowMessageTest, ShowsTheBoxUnderTheDefaultPointer) {
  const struct {
    std::string title;
    bool beep;
    std::vector<std::string> expected;
  } cases[] = {
      {"", false, {"pointer 0", "box 53 [Outline Delta] Try again?", "pointer 11"}},
      {"Login", false, {"pointer 0", "box 53 [Login] Try again?", "pointer 11"}},
      {"Login",
       true,
       {"pointer 0", "beep", "events", "beep", "events", "beep", "events",
        "box 53 [Login] Try again?", "pointer 11"}},
  };
  for (const auto& c : cases) {
    RecordingScreen screen;
    ScreenInUse in_use(screen);
    // With the hourglass already showing, the log proves that the box switches to pointer 0 and
    // then brings back 11. The clear below drops this first switch from the log.
    common::SetPointer(common::kPointerHourglass);
    screen.events.clear();
    // ShowMessage can write to its title: an empty one comes back as the default title, so each
    // case passes a copy.
    std::string title = c.title;
    EXPECT_EQ(common::ShowMessage("Try again?", common::kStyleRetryCancelWarning, title, c.beep),
              common::kAnswerRetry);
    EXPECT_EQ(screen.events, c.expected) << "title [" << c.title << "]";
    EXPECT_EQ(title, c.title.empty() ? "Outline Delta" : c.title);
    // Undoes the push above, so that the next case starts from the same stack.
    common::SetPointer(common::kPointerRestore);
  }
}

TEST(ShowMessageTest, WithoutADisplayAnswersCancel) {
  std::string title;
  // No screen is in place here, so the answer must come without a box, even with beeps asked for.
  EXPECT_EQ(common::ShowMessage("Try again?", common::kStyleRetryCancelError, title, true),
            common::kAnswerCancel);
}

// Without a status line nothing happens at all, not even the beeps. With one, the text gets a
// blank in front, and the timer starts only when auto-clear is asked for.
TEST(ShowStatusTest, WritesTheStatusLineOnlyWhileItExists) {
  const struct {
    bool status_line;
    bool auto_clear;
    bool beep;
    std::vector<std::string> expected;
  } cases[] = {
      {false, true, true, {}},
      {true, false, false, {"status [ Connected]"}},
      {true, true, false, {"status [ Connected]", "timer 5000"}},
      {true,
       false,
       true,
       {"beep", "events", "beep", "events", "beep", "events", "status [ Connected]"}},
  };
  for (const auto& c : cases) {
    RecordingScreen screen;
    screen.status_line = c.status_line;
    ScreenInUse in_use(screen);
    common::ShowStatus("Connected", c.auto_clear, c.beep);
    EXPECT_EQ(screen.events, c.expected) << "status line " << c.status_line << ", auto-clear "
                                         << c.auto_clear << ", beep " << c.beep;
  }
}

}  // namespace
