// Memory for the large tables of an outline, straight from the system: a
// table freed goes back at once, however many threads made and freed the
// others (the allocator's own pools would keep it, and a large outline is
// built through many tables of passing use), and a table of megabytes gets
// whole 2 MiB pages where the system grants them, since millions of members
// are read at random and every small page costs a fault and a TLB entry.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

namespace olap {

template <class T>
struct LargeAllocator {
  using value_type = T;

  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}

  T* allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes < kFromTheSystem) return static_cast<T*>(::operator new(bytes));
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    // A table reserved larger than it is filled would take a whole large
    // page for each part touched: only tables large enough that such ends
    // count for little get them.
    if (bytes >= kOnLargePages) madvise(memory, bytes, MADV_HUGEPAGE);
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes < kFromTheSystem) {
      ::operator delete(memory);
    } else {
      munmap(memory, bytes);
    }
  }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }

  static constexpr size_t kFromTheSystem = size_t{256} << 10;
  static constexpr size_t kOnLargePages = size_t{16} << 20;
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace olap
