/*
 * Checks how a run's final state becomes an exit status and one error line, and how that status
 * and the number of changes become a status in the manner of diff.
 */
#include "src/driver/batch_outcome.h"

#include <gtest/gtest.h>

namespace {

TEST(DecideBatchOutcomeTest, SavedReportsOnlySucceedWithoutFailures) {
  // A failure outranks a cut report: "the comparison stopped" with sheet "Year" truncated gives 1
  // and the failure alone. A run that neither finished nor recorded a failure still gets status 1
  // and a line.
  const struct {
    const char* failure;
    bool finished;
    std::optional<std::string> truncated_sheet;
    int status;
    const char* line;
    // Defaulted, so that the one row about standard output can override it.
    std::string output_path = "r.xlsx";
  } cases[] = {
      {"", true, std::nullopt, 0, ""},
      {"", true, "Year", 3,
       "the report r.xlsx is cut short: sheet \"Year\" reached the row limit (1,048,570 rows), "
       "and what the comparison found after it, later dimensions included, is missing"},
      {"", true, "Year", 3,
       "the report on standard output is cut short: sheet \"Year\" reached the row limit "
       "(1,048,570 rows), and what the comparison found after it, later dimensions included, is "
       "missing",
       "-"},
      {"cannot save the report", true, std::nullopt, 1, "cannot save the report"},
      {"the comparison stopped", true, "Year", 1, "the comparison stopped"},
      {"cannot log in", false, std::nullopt, 1, "cannot log in"},
      {"", false, std::nullopt, 1, "no report was saved"},
  };
  for (const auto& c : cases) {
    driver::RunState run;
    run.failure_message = c.failure;
    run.report_finished = c.finished;
    run.OutputPath = c.output_path;
    run.truncated_sheet = c.truncated_sheet;
    const driver::BatchOutcome outcome = driver::DecideBatchOutcome(run);
    EXPECT_EQ(outcome.status, c.status) << c.failure << " " << c.finished;
    EXPECT_EQ(outcome.error_line, c.line);
  }
}

// --exit-code: as diff, whatever made the run fail; a cut report keeps 3.
TEST(DiffStyleStatusTest, TellsNoChangeFromChangesFromTrouble) {
  // The count is reduced to yes or no: 1 and 5000 changes both give 1. A failed run gives 2 even
  // with 12 changes counted, since the count may be incomplete.
  const struct {
    int status;
    uint64_t changes;
    int diff_style;
  } cases[] = {
      {driver::kExitReportSaved, 0, 0},         {driver::kExitReportSaved, 1, 1},
      {driver::kExitReportSaved, 5000, 1},      {driver::kExitReportTruncated, 1'048'570, 3},
      {driver::kExitRunFailed, 0, 2},           {driver::kExitRunFailed, 12, 2},
      {driver::kExitUnusableCommandLine, 0, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(driver::DiffStyleStatus({c.status, ""}, c.changes), c.diff_style)
        << c.status << " with " << c.changes << " changes";
  }
}

}  // namespace
