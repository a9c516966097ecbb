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
#include <type_traits>
#include <utility>
#include <vector>

namespace olap {

// With kInitializes false, growing a vector by resize leaves its new items as
// the system gave them, for a table of plain records that is then written in
// place, piece by piece on several threads: value-initialising it first
// would touch all of its memory while the pieces it is made from still hold
// theirs.
template <class T, bool kInitializes = true>
struct LargeAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = LargeAllocator<U, kInitializes>;
  };

  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U, kInitializes>&) {}

  template <class U, class... Arguments>
  void construct(U* item, Arguments&&... arguments) {
    if constexpr (kInitializes || sizeof...(Arguments) > 0) {
      ::new (static_cast<void*>(item)) U(std::forward<Arguments>(arguments)...);
    }
  }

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
  bool operator==(const LargeAllocator<U, kInitializes>&) const {
    return true;
  }

  static constexpr size_t kFromTheSystem = size_t{256} << 10;
  static constexpr size_t kOnLargePages = size_t{16} << 20;
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;
template <class T>
using FilledInPlaceVector = std::vector<T, LargeAllocator<T, false>>;

// Empties a table and gives its memory back at once; `table = {}` would only
// clear it, keeping its capacity.
template <class Table>
void Release(Table& table) {
  Table().swap(table);
}

}  // namespace olap
