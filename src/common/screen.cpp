/*
 * Keeps one process-wide pointer to the screen in use, with a display-less object behind it.
 */
#include "src/common/screen.h"

namespace common {
namespace {

Screen* current_screen = nullptr;

}  // namespace

Screen& CurrentScreen() {
  static Screen headless;
  return current_screen != nullptr ? *current_screen : headless;
}

void SetScreen(Screen* screen) {
  current_screen = screen;
}

}  // namespace common
