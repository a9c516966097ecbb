// The state of the one run of the process. Main owns it; every subsystem
// reads and writes its fields directly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/olap/olap_api.h"
#include "platform/sheet/spreadsheet.h"
#include "src/common/run_progress.h"
#include "src/run/matched_members.h"
#include "src/run/report_rows.h"
#include "src/run/shared_occurrence_chains.h"
#include "src/run/sheet_writer_memory.h"

namespace run {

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
  std::unique_ptr<run::MatchedMembers> MatchedMembers;
  // The occurrence chains of the modified outline that the original-side
  // pass has read.
  SharedOccurrenceChains shared_chains;
  std::unique_ptr<sheet::Application> SpreadsheetApp;
  sheet::Workbook* ReportWorkbook = nullptr;
  sheet::Worksheet* ReportSheet = nullptr;
  // What the sheet writer remembers between its calls.
  SheetWriterMemory sheet_writer;
  // The sheet on which a walk stopped at the report's row limit; none while
  // the report is whole.
  std::optional<std::string> truncated_sheet;
  // Every row written to the report, counted, and kept when asked for.
  ReportRows report_rows;
  // Set when FinishReport ran to its end.
  bool report_finished = false;
  // Batch runs: what made the run fail, for the one line on standard error.
  std::string failure_message;
  // How far the run has come, for another thread to show.
  common::RunProgress progress;
};

// Keeps the first failure: later ones are usually its consequences.
inline void RecordFailure(RunState& run, std::string message) {
  if (run.failure_message.empty()) run.failure_message = std::move(message);
}

}  // namespace run
