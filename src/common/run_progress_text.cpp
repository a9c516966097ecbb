/*
 * Turns the atomic counters of a run into a line of text and a percentage. Both functions load the
 * phase first and use the counts only while it says comparing. A total of zero means that no count
 * can be shown yet, so neither function works one out from it.
 */
#include "src/common/run_progress_text.h"

#include <algorithm>

#include "platform/unicode/grouped_digits.h"

namespace common {
namespace {

constexpr const char* kComparing = "Comparing the outlines…";

// The two counts are read apart, so the count may already be past the total
// read before it.
uint64_t ComparedOf(const RunProgress& progress, uint64_t total) {
  return std::min(progress.members_compared.load(std::memory_order_relaxed), total);
}

}  // namespace

std::string ProgressText(const RunProgress& progress) {
  switch (progress.phase.load(std::memory_order_relaxed)) {
    case RunPhase::kOpeningOriginal:
      return "Opening the original outline…";
    case RunPhase::kOpeningModified:
      return "Opening the modified outline…";
    case RunPhase::kComparing: {
      const uint64_t total = progress.members_total.load(std::memory_order_relaxed);
      if (total == 0) return kComparing;
      return "Compared " + unicode::GroupedDigits(ComparedOf(progress, total)) + " of " +
             unicode::GroupedDigits(total) + " members";
    }
    case RunPhase::kSaving:
      return "Saving the report…";
    case RunPhase::kIdle:
      break;
  }
  // An idle run shows the same line as a comparison whose total is still zero.
  return kComparing;
}

std::optional<int> ProgressPercent(const RunProgress& progress) {
  if (progress.phase.load(std::memory_order_relaxed) != RunPhase::kComparing) return std::nullopt;
  const uint64_t total = progress.members_total.load(std::memory_order_relaxed);
  if (total == 0) return std::nullopt;
  // Multiplied before dividing, because the integer quotient alone would stay 0 until the very
  // end: 12,345 of 40,000 gives 30, the fraction dropped.
  return static_cast<int>(ComparedOf(progress, total) * 100 / total);
}

}  // namespace common
