/*
 * Sounds a bounded run of beeps on the current screen, letting it process pending events after
 * each.
 */
#include "src/common/beep.h"

#include "src/common/screen.h"

namespace common {

void BeepTimes(int32_t count) {
  if (count == 0) {
    count = 3;
  } else if (count > 8) {
    count = 8;
  }
  Screen& screen = CurrentScreen();
  for (int32_t i = 0; i < count; ++i) {
    screen.Beep();
    screen.ProcessPendingEvents();
  }
}

}  // namespace common
