/*
 * Maps a RunState to an exit status and an error line by testing in a fixed order: a recorded
 * failure, an unfinished report, a truncated sheet, and last the complete report. DiffStyleStatus
 * then translates that outcome for --exit-code.
 */
#include "src/driver/batch_outcome.h"

#include "src/common/text.h"
#include "src/driver/row_limit_text.h"
#include "src/report/standard_output.h"

namespace driver {

BatchOutcome DecideBatchOutcome(const RunState& run) {
  if (!run.failure_message.empty()) {
    return {run.command_line_unusable ? kExitUnusableCommandLine : kExitRunFailed,
            run.failure_message};
  }
  if (!run.report_finished) return {kExitRunFailed, "no report was saved"};
  if (!run.truncated_sheet) return {kExitReportSaved, std::string()};
  const std::string report = run.OutputPath.empty() ? std::string("the report")
                             : report::NamesStandardOutput(run.OutputPath)
                                 ? "the report on standard output"
                                 : "the report " + run.OutputPath;
  return {kExitReportTruncated,
          report + " is cut short: sheet " + common::Quoted(*run.truncated_sheet) +
              " reached the row limit (" + RowLimitText() +
              "), and what the comparison found after it, later dimensions included, is missing"};
}

bool ReportSaved(const BatchOutcome& outcome) {
  return outcome.status == kExitReportSaved || outcome.status == kExitReportTruncated;
}

int DiffStyleStatus(const BatchOutcome& outcome, uint64_t change_count) {
  // Tested first because the two schemes use the same numbers differently: a failed run's 1
  // becomes 2, while 0 with 7 changes becomes 1. A truncated report keeps 3 even with a count of
  // 0, since the missing part may hold changes.
  if (!ReportSaved(outcome)) return kExitDiffTrouble;
  if (outcome.status == kExitReportTruncated) return kExitReportTruncated;
  return change_count == 0 ? kExitNoChanges : kExitChangesFound;
}

}  // namespace driver
