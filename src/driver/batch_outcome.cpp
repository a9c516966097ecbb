#include "src/driver/batch_outcome.h"

namespace driver {

BatchOutcome DecideBatchOutcome(const run::RunState& run) {
  if (!run.failure_message.empty()) return {kExitRunFailed, run.failure_message};
  if (!run.report_finished) return {kExitRunFailed, "no report was saved"};
  return {run.row_limit_reached ? kExitReportTruncated : kExitReportSaved, std::string()};
}

}  // namespace driver
