// How far the run has come, for a window or a terminal to show while it
// works: any thread may read it at any time. The passes raise the count of
// members compared every few thousand members, never for each one; at the
// same points they look whether whoever shows the progress asked them to
// stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace common {

enum class RunPhase : uint8_t {
  kIdle,
  kOpeningOriginal,
  kOpeningModified,
  kComparing,
  kSaving,
};

struct RunProgress {
  RunProgress() = default;
  // A run's state may be replaced by a fresh one while no other thread reads it.
  RunProgress(const RunProgress& other) { *this = other; }
  RunProgress& operator=(const RunProgress& other) {
    phase.store(other.phase.load(std::memory_order_relaxed), std::memory_order_relaxed);
    members_total.store(other.members_total.load(std::memory_order_relaxed),
                        std::memory_order_relaxed);
    members_compared.store(other.members_compared.load(std::memory_order_relaxed),
                           std::memory_order_relaxed);
    stop_requested.store(other.stop_requested.load(std::memory_order_relaxed),
                         std::memory_order_relaxed);
    return *this;
  }

  std::atomic<RunPhase> phase{RunPhase::kIdle};
  // The member counts of the two outlines added, once both are open.
  std::atomic<uint64_t> members_total{0};
  // Members visited by the two passes so far; members_total once both passes
  // have visited every member.
  std::atomic<uint64_t> members_compared{0};

  // Set by the user's Cancel or by the end of the display, from any thread.
  std::atomic<bool> stop_requested{false};

  void Add(uint64_t members) { members_compared.fetch_add(members, std::memory_order_relaxed); }
  void RequestStop() { stop_requested.store(true, std::memory_order_relaxed); }
  bool StopRequested() const { return stop_requested.load(std::memory_order_relaxed); }
};

// Thrown by a pass that stops because it was asked to: the report it was
// writing is never finished.
class RunStopped : public std::runtime_error {
 public:
  RunStopped() : std::runtime_error("stopped before the report was finished") {}
};

}  // namespace common
