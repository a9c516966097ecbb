// How a batch run ends: its exit status and the one line it writes on
// standard error when it failed or its report was cut short.
#pragma once

#include <cstdint>
#include <string>

#include "src/driver/run_state.h"

namespace driver {

enum ExitStatus : int {
  kExitReportSaved = 0,
  kExitRunFailed = 1,
  kExitUnusableCommandLine = 2,
  kExitReportTruncated = 3,
};

// The statuses of --exit-code besides kExitReportTruncated.
enum DiffStyleExitStatus : int {
  kExitNoChanges = 0,
  kExitChangesFound = 1,
  kExitDiffTrouble = 2,
};

struct BatchOutcome {
  int status;
  // Empty when the whole report was saved.
  std::string error_line;
};

// A recorded failure fails the run even when a report was saved, since that
// report may lack what the failure kept out of it.
BatchOutcome DecideBatchOutcome(const RunState& run);

// Whether the report was saved (whole or cut short).
bool ReportSaved(const BatchOutcome& outcome);

// The status of --exit-code, as diff gives it: 0 when the report lists no
// change, 1 when it lists changes, 2 when the run failed; a report cut short
// keeps its 3.
int DiffStyleStatus(const BatchOutcome& outcome, uint64_t change_count);

}  // namespace driver
