// How the comparison passes share their work between threads.
#pragma once

#include <cstddef>

#include "platform/desktop/usable_processors.h"

namespace compare {

struct PassThreading {
  // The threads that visit members, besides the one that walks the outline;
  // 0 keeps each pass on the calling thread.
  unsigned threads = static_cast<unsigned>(desktop::UsableProcessors());
  // The members of a range, the unit of work of a thread. A pass whose walk
  // does not fill one range stays on the calling thread.
  size_t members_per_range = 8192;
};

}  // namespace compare
