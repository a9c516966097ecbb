// The state of the one run of the process, composed of what each subsystem
// keeps for the run. Main owns it; every subsystem reads and writes its
// fields directly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/olap/olap_api.h"
#include "platform/sheet/spreadsheet.h"
#include "src/common/run_progress.h"
#include "src/compare/matched_members.h"
#include "src/compare/pass_threading.h"
#include "src/compare/shared_occurrence_chains.h"
#include "src/report/change_summary.h"
#include "src/report/json_rows.h"

namespace driver {

struct RunState {
  std::string UserName;
  std::string UserPassword;
  std::string OriginalSpec;
  std::string ModifiedSpec;
  std::string OutputPath;
  std::string OriginalFile;
  std::string ModifiedFile;
  bool Interactive = false;
  OlapHandle hInst = 0;
  OlapStatus LastStatus = 0;
  OlapHandle hLocalCtx = 0;
  OlapHandle hOriginalOutline = 0;
  OlapHandle hModifiedOutline = 0;
  compare::MatchedMembers MatchedMembers;
  // The occurrence chains of the modified outline that the original-side
  // pass has read.
  compare::SharedOccurrenceChains shared_chains;
  std::unique_ptr<sheet::Application> SpreadsheetApp;
  sheet::Workbook* ReportWorkbook = nullptr;
  // The sheet on which a walk stopped at the report's row limit; none while
  // the report is whole.
  std::optional<std::string> truncated_sheet;
  // What a batch run gives beside the workbook: the count of changes by
  // sheet and kind, and, when asked for, every row as JSON.
  report::ChangeSummary change_summary;
  std::optional<report::JsonRows> json_rows;
  // Set when FinishReport ran to its end.
  bool report_finished = false;
  // Batch runs: what made the run fail, for the one line on standard error.
  std::string failure_message;
  // How far the run has come, for another thread to show.
  common::RunProgress progress;
  // How the passes share their work between threads.
  compare::PassThreading threading;
};

// Keeps the first failure: later ones are usually its consequences.
inline void RecordFailure(RunState& run, std::string message) {
  if (run.failure_message.empty()) run.failure_message = std::move(message);
}

}  // namespace driver
