/*
 * Checks the line of text and the percentage shown for the state of a run. Only the comparing
 * phase with a known total gives counts and a percentage; otherwise a fixed sentence names the
 * phase and there is no percentage.
 */
#include "src/common/run_progress_text.h"

#include <gtest/gtest.h>

namespace {

using common::RunPhase;

TEST(RunProgressTextTest, SaysWhatTheRunDoesAndHowFarItCame) {
  const struct {
    RunPhase phase;
    uint64_t total;
    uint64_t compared;
    const char* text;
    std::optional<int> percent;
  } cases[] = {
      // Before the driver says anything, and before both outlines are counted.
      {RunPhase::kIdle, 0, 0, "Comparing the outlines…", std::nullopt},
      {RunPhase::kOpeningOriginal, 0, 0, "Opening the original outline…", std::nullopt},
      {RunPhase::kOpeningModified, 0, 0, "Opening the modified outline…", std::nullopt},
      {RunPhase::kComparing, 0, 0, "Comparing the outlines…", std::nullopt},
      {RunPhase::kComparing, 40000, 0, "Compared 0 of 40,000 members", 0},
      {RunPhase::kComparing, 40000, 12345, "Compared 12,345 of 40,000 members", 30},
      {RunPhase::kComparing, 40000, 40000, "Compared 40,000 of 40,000 members", 100},
      // A count read after a total that an earlier read left behind.
      {RunPhase::kComparing, 40000, 40100, "Compared 40,000 of 40,000 members", 100},
      {RunPhase::kSaving, 40000, 40000, "Saving the report…", std::nullopt},
  };
  for (const auto& c : cases) {
    common::RunProgress progress;
    progress.phase = c.phase;
    progress.members_total = c.total;
    progress.members_compared = c.compared;
    // The count is limited to the total, so 40,100 of 40,000 reads as 40,000.
    EXPECT_EQ(common::ProgressText(progress), c.text);
    // Percentages are rounded down: 12,345 of 40,000 is 30.86 and gives 30, so 100 appears only
    // when all are compared.
    EXPECT_EQ(common::ProgressPercent(progress), c.percent) << c.text;
  }
}

}  // namespace
