/*
 * Shows and hides modal views, and turns the user's close into a hide that cancels the closing.
 */
#include "src/dialogs/modal_view.h"

#include "src/common/pointer_stack.h"
#include "src/common/screen.h"

namespace dialogs {

void ShowModally(ModalView& view) {
  // Covers a caller's hourglass, such as the login's, until ShowModal returns.
  const common::ScopedPointer default_pointer(common::kPointerDefault);
  view.ShowModal();
}

void HideAndLetEventsRun(ModalView& view) {
  view.Hide();
  common::CurrentScreen().ProcessPendingEvents();
}

bool HideOnUserClose(ModalView& view, UnloadMode mode) {
  if (mode != UnloadMode::kUserClose) return false;
  HideAndLetEventsRun(view);
  return true;
}

}  // namespace dialogs
