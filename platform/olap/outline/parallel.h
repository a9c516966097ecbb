// Splitting a loop over a large outline between threads, for the steps of
// opening one whose items are independent of each other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <future>
#include <system_error>
#include <vector>

namespace olap {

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

}  // namespace olap
