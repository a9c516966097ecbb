// How a batch run ends: its exit status and the one line it writes on
// standard error when it failed or its report was cut short.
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
  // Empty when the whole report was saved.
  std::string ErrorLine;
};

// A recorded failure fails the run even when a report was saved, since that
// report may lack what the failure kept out of it.
BatchOutcome DecideBatchOutcome(const run::RunState& run);

}  // namespace driver
