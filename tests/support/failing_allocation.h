// Running out of memory at a chosen moment. A test program that links
// failing_allocation.cpp has its operator new replaced by one that counts
// the allocations and, while a FailingAllocation lives, refuses one of them
// with std::bad_alloc, as when memory runs out there; every other one
// succeeds. Allocations of every thread count; those that ask for no
// exception (new (std::nothrow)) neither count nor fail.
#pragma once

#include <cstdint>

namespace test_support {

class FailingAllocation {
 public:
  // The `nth` allocation from now on (1 = the next one) fails.
  explicit FailingAllocation(std::uint64_t nth);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether that allocation came, and failed.
  bool Happened() const;
};

// Allocations through operator new so far, to find how many a step makes.
std::uint64_t AllocationsSoFar();

}  // namespace test_support
