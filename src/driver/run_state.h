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
#include "src/compare/skipped_dimensions.h"
#include "src/report/change_summary.h"
#include "src/report/kept_rows.h"
#include "src/report/report_filter.h"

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
  // sheet and kind, and, when an output needs them, every row kept.
  report::ChangeSummary change_summary;
  std::optional<report::KeptRows> kept_rows;
  // What the report leaves out, and the dimensions the walks go past.
  report::ReportFilter filter;
  compare::SkippedDimensions skipped_dimensions;
  // A batch run that writes no workbook (only other outputs) starts no
  // spreadsheet application.
  bool workbook_wanted = true;
  // An outline without dimensions is compared as one without members
  // (git's /dev/null), instead of failing the run.
  bool outlines_may_be_empty = false;
  // Set with the failure when the failure is the command line's (a
  // --dimension that names no dimension), found only once the outlines are
  // open.
  bool command_line_unusable = false;
  // Set when FinishReport ran to its end.
  bool report_finished = false;
  // An interactive run that failed after the user chose its outlines: the
  // dialogs and the login stay for the run that lets the user choose again.
  bool chooses_again = false;
  // Batch runs: what made the run fail, for the one line on standard error.
  std::string failure_message;
  // How far the run has come, for another thread to show.
  common::RunProgress progress;
  // How the passes share their work between threads.
  compare::PassThreading threading;
};

// The report's title, the modified spec first.
inline std::string ReportTitle(const RunState& run) {
  return "Outline Comparison of " + run.ModifiedSpec + " to " + run.OriginalSpec;
}

// Keeps the first failure: later ones are usually its consequences.
inline void RecordFailure(RunState& run, std::string message) {
  if (run.failure_message.empty()) run.failure_message = std::move(message);
}

}  // namespace driver
