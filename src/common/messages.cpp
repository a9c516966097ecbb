/*
 * Reports to the user through the current screen, in a modal box or on the status line. The box
 * stands between a pointer push and its pop, which must stay paired; the status line leaves the
 * pointer alone.
 */
#include "src/common/messages.h"

#include "platform/desktop/product_identity.h"
#include "src/common/beep.h"
#include "src/common/pointer_stack.h"
#include "src/common/screen.h"

namespace common {
namespace {

constexpr int kStatusClearMilliseconds = 5000;

}  // namespace

int ShowMessage(const std::string& prompt, int32_t style, std::string& title, bool beep) {
  SetPointer(kPointerDefault);
  if (title.empty()) title = desktop::kProductName;
  if (beep) BeepTimes(0);
  const int answer = CurrentScreen().ShowMessageBox(prompt, style, title);
  SetPointer(kPointerRestore);
  return answer;
}

void ShowStatus(const std::string& text, bool auto_clear, bool beep) {
  Screen& screen = CurrentScreen();
  if (!screen.HasStatusLine()) return;
  if (beep) BeepTimes(0);
  screen.SetStatusText(" " + text);
  // Restarting the timer gives a newer text its full five seconds.
  if (auto_clear) screen.RestartStatusClearTimer(kStatusClearMilliseconds);
}

}  // namespace common
