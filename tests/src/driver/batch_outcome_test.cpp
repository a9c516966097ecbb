#include "src/driver/batch_outcome.h"

#include <gtest/gtest.h>

namespace {

TEST(DecideBatchOutcomeTest, SavedReportsOnlySucceedWithoutFailures) {
  const struct {
    const char* failure;
    bool finished;
    bool truncated;
    int status;
    const char* line;
  } cases[] = {
      {"", true, false, 0, ""},
      {"", true, true, 3, ""},
      {"cannot save the report", true, false, 1, "cannot save the report"},
      {"the comparison stopped", true, true, 1, "the comparison stopped"},
      {"login to server s failed", false, false, 1, "login to server s failed"},
      {"", false, false, 1, "no report was saved"},
  };
  for (const auto& c : cases) {
    run::RunState run;
    run.failure_message = c.failure;
    run.report_finished = c.finished;
    run.row_limit_reached = c.truncated;
    const driver::BatchOutcome outcome = driver::DecideBatchOutcome(run);
    EXPECT_EQ(outcome.Status, c.status) << c.failure << " " << c.finished << c.truncated;
    EXPECT_EQ(outcome.FailureLine, c.line);
  }
}

}  // namespace
