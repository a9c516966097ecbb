// How a batch run ends: its exit status and the one line it writes on
// standard error when it failed.
#pragma once

#include <string>

#include "src/run/run_state.h"

namespace driver {

enum ExitStatus : int {
  kExitReportSaved = 0,
  kExitRunFailed = 1,
  kExitUnusableCommandLine = 2,
  kExitReportTruncated = 3,
};

struct BatchOutcome {
  int Status;
  // Empty when the report was saved.
  std::string FailureLine;
};

// A recorded failure fails the run even when a report was saved, since that
// report may lack what the failure kept out of it.
BatchOutcome DecideBatchOutcome(const run::RunState& run);

}  // namespace driver
