// Splitting a loop over a large outline between threads, for the steps of
// opening one whose items are independent of each other.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <system_error>
#include <vector>

#include "platform/desktop/usable_processors.h"

namespace olap {

// Fewer items than this are not worth a thread more.
inline constexpr size_t kItemsWorthAThread = 65536;

// The threads a step of opening a large outline may share its work with:
// the processors the process may use, up to a number beyond which the memory
// they share, not the processors, sets the pace.
inline size_t WorkingThreads() {
  constexpr size_t kMostThreads = 16;
  return std::clamp<size_t>(desktop::UsableProcessors(), 1, kMostThreads);
}

// Calls work(part, begin, end) for `parts` consecutive ranges that together
// cover [0, count), the first range on the calling thread and each other on a
// thread of its own; a range whose thread cannot be started runs on the
// calling thread too. Returns once every range is done.
template <class Work>
void ForEachRange(size_t count, size_t parts, Work&& work) {
  parts = std::max<size_t>(1, std::min(parts, count));
  const auto begin_of = [&](size_t part) {
    return count / parts * part + std::min(part, count % parts);
  };
  std::vector<std::future<void>> others;
  others.reserve(parts - 1);
  for (size_t part = 1; part < parts; ++part) {
    const size_t begin = begin_of(part);
    const size_t end = begin_of(part + 1);
    try {
      others.push_back(
          std::async(std::launch::async, [&work, part, begin, end] { work(part, begin, end); }));
    } catch (const std::system_error&) {
      work(part, begin, end);
    }
  }
  work(size_t{0}, size_t{0}, begin_of(1));
  for (std::future<void>& other : others) other.get();
}

// Calls work(item, worker) for each item of [0, count) on up to `threads`
// threads (the calling thread one of them), each taking the next item not
// yet taken; for items of uneven cost. `worker` (below `threads`) names the
// thread, for what each thread keeps of its own. Returns once every item is
// done.
template <class Work>
void ForEachItem(size_t count, size_t threads, Work&& work) {
  std::atomic<size_t> next{0};
  const size_t workers = std::min(threads, count);
  ForEachRange(workers, workers, [&](size_t worker, size_t, size_t) {
    for (size_t item = next++; item < count; item = next++) work(item, worker);
  });
}

}  // namespace olap
