/*
 * Feeds RunEventHandler a handler that ends normally, one that throws a numbered error and one
 * that throws an int, and compares the boxes each leaves on a RecordingScreen: none, the error's
 * own text, or a general text.
 */
#include "src/dialogs/event_handler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "src/common/numbered_error.h"
#include "tests/src/common/recording_screen.h"

namespace {

TEST(RunEventHandlerTest, AnErrorEndsTheHandlerAndIsShown) {
  const struct {
    const char* name;
    std::function<void()> handler;
    std::vector<std::string> boxes;
  } cases[] = {
      {"no error", [] {}, {}},
      {"numbered error",
       [] { throw common::NumberedError(9999, "Unsupported client API."); },
       {"box 16 [Outline Delta] Unsupported client API."}},
      {"other error", [] { throw 42; }, {"box 16 [Outline Delta] Unexpected error."}},
  };
  for (const auto& c : cases) {
    RecordingScreen screen;
    // RunEventHandler is given no screen, so its box gets recorded through this.
    ScreenInUse in_use(screen);
    EXPECT_NO_THROW(dialogs::RunEventHandler(c.handler)) << c.name;
    std::vector<std::string> boxes;
    for (const std::string& event : screen.events) {
      if (event.starts_with("box ")) boxes.push_back(event);
    }
    EXPECT_EQ(boxes, c.boxes) << c.name;
  }
}

}  // namespace
