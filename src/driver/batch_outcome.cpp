#include "src/driver/batch_outcome.h"

#include "src/driver/row_limit_text.h"

namespace driver {

BatchOutcome DecideBatchOutcome(const RunState& run) {
  if (!run.FailureMessage.empty()) return {kExitRunFailed, run.FailureMessage};
  if (!run.ReportFinished) return {kExitRunFailed, "no report was saved"};
  if (!run.TruncatedSheet) return {kExitReportSaved, std::string()};
  return {kExitReportTruncated,
          "the report " + run.OutputPath + " is cut short: sheet \"" + *run.TruncatedSheet +
              "\" reached the row limit (" + RowLimitText() +
              "), and what the comparison found after it, later dimensions included, is missing"};
}

}  // namespace driver
