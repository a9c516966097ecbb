#include "src/driver/batch_outcome.h"

namespace driver {

BatchOutcome DecideBatchOutcome(const run::RunState& run) {
  if (!run.FailureMessage.empty()) return {kExitRunFailed, run.FailureMessage};
  if (!run.ReportFinished) return {kExitRunFailed, "no report was saved"};
  return {run.RowLimitReached ? kExitReportTruncated : kExitReportSaved, std::string()};
}

}  // namespace driver
