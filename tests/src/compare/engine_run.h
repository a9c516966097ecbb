// Runs the comparison engine on two outlines given as text, through the real
// client API and an in-memory spreadsheet, and shows what the report holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/olap_api.h"
#include "platform/sheet/spreadsheet.h"
#include "src/run/run_state.h"
#include "tests/support/report_contents.h"

namespace compare::testing {

using test_support::ReportRow;
using test_support::ReportSheet;
using test_support::WorkbookContents;

// A complete outline document holding the given dimension elements.
std::string OutlineDocument(std::string_view dimensions);

// The client API instance and local context, made once per test program.
OlapHandle LocalContext();

// An open outline read from `document`, written to a file of its own.
OlapHandle OpenOutlineDocument(const std::string& document);

class EngineRun {
 public:
  // Opens both outlines (each given as its dimension elements) and creates
  // the report workbook, as Main does before the passes.
  EngineRun(std::string_view original_dimensions, std::string_view modified_dimensions);
  ~EngineRun();
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

  run::RunState& run() { return run_; }
  sheet::Workbook& workbook() { return *run_.ReportWorkbook; }

  // Main's passes: the original-side walk from the first dimension, the
  // modified-side walk, then the sheet writer's closing call.
  void WalkOriginal();
  void WalkModified();
  void CloseSheets();
  void CompareAll();

  std::vector<ReportSheet> Sheets() const { return WorkbookContents(*run_.ReportWorkbook); }
  OlapHandle OriginalMember(const std::string& name) const;
  OlapHandle ModifiedMember(const std::string& name) const;

 private:
  run::RunState run_;
};

}  // namespace compare::testing
