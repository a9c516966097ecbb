#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace test_support {
namespace {

std::atomic<std::uint64_t> allocations{0};
// The number of the allocation that fails; 0 for none.
std::atomic<std::uint64_t> failing{0};
std::atomic<bool> failed{false};

void* Allocate(std::size_t size) {
  const std::uint64_t number = ++allocations;
  if (number == failing.load(std::memory_order_relaxed)) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

FailingAllocation::FailingAllocation(std::uint64_t nth) {
  failed = false;
  failing = allocations + nth;
}

FailingAllocation::~FailingAllocation() {
  failing = 0;
}

bool FailingAllocation::Happened() const {
  return failed;
}

std::uint64_t AllocationsSoFar() {
  return allocations;
}

}  // namespace test_support

void* operator new(std::size_t size) {
  return test_support::Allocate(size);
}

void* operator new[](std::size_t size) {
  return test_support::Allocate(size);
}

// Code that asks without exceptions copes with a refusal by itself (the
// standard algorithms take a slower way): those are not counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete[](void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
