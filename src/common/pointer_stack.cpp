/*
 * Keeps the pointers to return to, and tells the screen only when a push or pop took effect.
 */
#include "src/common/pointer_stack.h"

namespace common {

void PointerStack::Set(int pointer, Screen& screen) {
  if (pointer == kPointerRestore) {
    if (saved_.empty()) return;
    shown_ = saved_.back();
    saved_.pop_back();
  } else {
    if (saved_.size() >= kCapacity) return;
    saved_.push_back(shown_);
    shown_ = pointer;
  }
  screen.ShowPointer(shown_);
}

void SetPointer(int pointer) {
  // One stack serves the whole process, whichever screen is current at each call.
  static PointerStack process_pointers;
  process_pointers.Set(pointer, CurrentScreen());
}

}  // namespace common
