// The saved mouse pointers: SetPointer(11) or SetPointer(0) before a long or
// modal step, SetPointer(-1) after it. The stack is kept even without a
// display, so that pushes and pops stay paired.
#pragma once

#include <vector>

#include "src/common/screen.h"

namespace common {

// Shows the pointer saved last again and forgets it.
inline constexpr int kPointerRestore = -1;

class PointerStack {
 public:
  static constexpr size_t kCapacity = 51;

  // kPointerRestore pops; any other value saves the pointer shown now and
  // shows the given one. A full stack ignores a push; an empty one a pop.
  void Set(int pointer, Screen& screen);
  int Shown() const { return shown_; }
  size_t Depth() const { return saved_.size(); }

 private:
  std::vector<int> saved_;
  int shown_ = kPointerDefault;
};

// The process's pointer stack, on the current screen.
void SetPointer(int pointer);

// Shows a pointer for as long as it lives, however its scope is left.
class ScopedPointer {
 public:
  explicit ScopedPointer(int pointer) { SetPointer(pointer); }
  ~ScopedPointer() { SetPointer(kPointerRestore); }
  ScopedPointer(const ScopedPointer&) = delete;
  ScopedPointer& operator=(const ScopedPointer&) = delete;
};

}  // namespace common
