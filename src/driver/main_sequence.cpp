#include "src/driver/main_sequence.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/private_folder.h"
#include "src/common/pointer_stack.h"
#include "src/common/text.h"
#include "src/compare/comparison.h"
#include "src/compare/outline_walk.h"
#include "src/driver/acquire_outlines.h"
#include "src/driver/api_failure.h"
#include "src/driver/dimension_selection.h"
#include "src/driver/outline_descriptor.h"
#include "src/driver/protected_outputs.h"
#include "src/driver/row_limit_text.h"
#include "src/report/dimension_sheet_writer.h"
#include "src/report/ignored_changes.h"
#include "src/report/report_workbook.h"
#include "src/report/workbook_output.h"

namespace driver {
namespace {

constexpr int16_t kNoLock = 0;
constexpr int16_t kNoTransactions = 0;

// Runs one step; an error ends the step only. Returns whether it ran through.
template <typename Step>
bool TryStep(RunState& run, const char* what, Step&& step) {
  std::string message;
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    message = "not enough memory";
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = "unexpected error";
  }
  RecordFailure(run, std::string(what) + ": " + message);
  return false;
}

// Opens one outline file unless an earlier status failed. Failures name the
// outline by its spec, as the user gave it.
bool OpenOutline(RunState& run, const std::string& spec, const std::string& file,
                 OlapHandle& outline, const char* side) {
  const std::string what =
      std::string("cannot open the ") + side + " outline " + common::Quoted(spec);
  TryStep(run, what.c_str(), [&] {
    if (run.LastStatus != OLAP_OK) return;
    const OlapObjectDescriptor descriptor = FillObjectDescriptor(run.hLocalCtx, file);
    run.LastStatus =
        OlapOtlOpenOutline(run.hLocalCtx, &descriptor, kNoLock, kNoTransactions, &outline);
    if (run.LastStatus != OLAP_OK) RecordFailure(run, ApiFailure(what, run.LastStatus));
  });
  if (run.LastStatus == OLAP_OK && outline == 0) RecordFailure(run, what + " (" + file + ")");
  return run.LastStatus == OLAP_OK && outline != 0;
}

bool FirstMember(RunState& run, OlapHandle outline, const std::string& file, OlapHandle& member,
                 const char* side) {
  member = 0;
  TryStep(run, "cannot read the first dimension",
          [&] { run.LastStatus = OlapOtlGetFirstMember(outline, &member); });
  if (run.LastStatus != OLAP_OK) {
    RecordFailure(
        run, ApiFailure(std::string("cannot read the first dimension of the ") + side + " outline",
                        run.LastStatus));
    return false;
  }
  if (member == 0 && !run.outlines_may_be_empty) {
    RecordFailure(run, std::string("the ") + side + " outline " +
                           desktop::WithPrivateFolderPaths(file) + " holds no dimension");
    return false;
  }
  return true;
}

// The passes go past the dimensions that --dimension leaves out: those of
// the original outline now, those of the modified one once the original-side
// pass has matched its own. False when a name is no dimension of either.
class DimensionLimit {
 public:
  explicit DimensionLimit(RunState& run) : run_(run) {}

  bool BeforeThePasses() {
    const std::vector<std::string>& selected = run_.filter.dimensions;
    if (selected.empty()) return true;
    modified_ = ReadDimensions(run_.hModifiedOutline);
    const std::optional<std::string> refusal = SkipOriginalDimensions(
        selected, ReadDimensions(run_.hOriginalOutline), modified_, run_.skipped_dimensions);
    if (!refusal) return true;
    RecordFailure(run_, *refusal);
    run_.command_line_unusable = true;
    return false;
  }

  void BeforeTheModifiedPass() {
    if (run_.filter.dimensions.empty()) return;
    SkipModifiedDimensions(run_.filter.dimensions, modified_, run_.MatchedMembers,
                           run_.skipped_dimensions);
  }

 private:
  RunState& run_;
  std::vector<OutlineDimension> modified_;
};

// For progress only: a count that cannot be read counts as none, and its
// status is no step's.
uint64_t MemberCount(OlapHandle outline) {
  uint32_t count = 0;
  return OlapOtlGetMemberCount(outline, &count) == OLAP_OK ? count : 0;
}

void CleanUp(RunState& run, RunServices& services) {
  auto quietly = [](auto&& step) {
    try {
      step();
    } catch (...) {
      // The clean-up never stops: each of its steps runs whatever the others did.
    }
  };
  run.MatchedMembers = {};
  run.ReportWorkbook = nullptr;
  quietly([&] {
    if (run.hOriginalOutline != 0) OlapOtlCloseOutline(run.hOriginalOutline);
  });
  quietly([&] {
    if (run.hModifiedOutline != 0) OlapOtlCloseOutline(run.hModifiedOutline);
  });
  run.hOriginalOutline = 0;
  run.hModifiedOutline = 0;
  quietly([&] { services.temporary_files.Release(); });
  quietly([&] { common::SetPointer(common::kPointerRestore); });
  if (run.chooses_again) return;
  quietly([&] {
    if (services.interactive != nullptr) services.interactive->CloseDialogs();
  });
  // The API ends every context with the instance, so the login context is
  // logged out first.
  quietly([&] { services.session.LogOut(); });
  quietly([&] { OlapTerm(run.hInst); });
}

// Opening both outlines, the two passes and the last sheet: the part of the
// run that takes its time. False when the report cannot be finished.
bool CompareOutlines(RunState& run) {
  run.progress.phase = common::RunPhase::kOpeningOriginal;
  if (!OpenOutline(run, run.OriginalSpec, run.OriginalFile, run.hOriginalOutline, "original")) {
    return false;
  }
  run.progress.phase = common::RunPhase::kOpeningModified;
  if (!OpenOutline(run, run.ModifiedSpec, run.ModifiedFile, run.hModifiedOutline, "modified")) {
    return false;
  }
  run.progress.members_total =
      MemberCount(run.hOriginalOutline) + MemberCount(run.hModifiedOutline);
  run.progress.phase = common::RunPhase::kComparing;
  if (run.progress.StopRequested()) return false;

  OlapHandle original_first = 0;
  if (!FirstMember(run, run.hOriginalOutline, run.OriginalFile, original_first, "original")) {
    return false;
  }
  DimensionLimit dimension_limit(run);
  if (!dimension_limit.BeforeThePasses()) return false;

  if (run.workbook_wanted) {
    TryStep(run, "cannot create the report workbook", [&] {
      run.ReportWorkbook = report::CreateReportWorkbook(run.SpreadsheetApp.get(), ReportTitle(run),
                                                        report::FilterNote(run.filter));
    });
  }

  // What the passes find goes into the workbook, and beside it into the
  // summary's counts and the rows kept for the other outputs; the changes
  // of ignored properties go nowhere.
  report::WorkbookOutput workbook(run.SpreadsheetApp.get(), run.ReportWorkbook);
  std::vector<report::ReportOutput*> outputs{&run.change_summary};
  if (run.workbook_wanted) outputs.insert(outputs.begin(), &workbook);
  if (run.kept_rows) outputs.push_back(&*run.kept_rows);
  report::DimensionSheetWriter sheet_writer(std::move(outputs));
  report::IgnoredChanges ignoring(sheet_writer, run.filter.ignored_properties);
  compare::ChangeSink& sink = run.filter.ignored_properties.empty()
                                  ? static_cast<compare::ChangeSink&>(sheet_writer)
                                  : ignoring;
  const compare::Comparison comparison{{run.hOriginalOutline, run.hModifiedOutline, run.hLocalCtx},
                                       run.LastStatus,
                                       run.MatchedMembers,
                                       run.shared_chains,
                                       sink,
                                       run.progress,
                                       run.threading,
                                       &run.skipped_dimensions};

  if (original_first != 0) {
    TryStep(run, "the comparison of the original outline stopped",
            [&] { compare::WalkOriginal(comparison, original_first); });
  }
  if (run.progress.StopRequested()) return false;

  OlapHandle modified_first = 0;
  if (!FirstMember(run, run.hModifiedOutline, run.ModifiedFile, modified_first, "modified")) {
    return false;
  }
  dimension_limit.BeforeTheModifiedPass();
  if (modified_first != 0) {
    TryStep(run, "the comparison of the modified outline stopped",
            [&] { compare::WalkModified(comparison, modified_first); });
  }
  if (run.progress.StopRequested()) return false;

  run.progress.phase = common::RunPhase::kSaving;
  TryStep(run, "cannot finish the last sheet", [&] { sheet_writer.EndSheet(); });
  run.truncated_sheet = sheet_writer.TruncatedSheet();
  return true;
}

void RunSequence(RunState& run, const Invocation& invocation, RunServices& services) {
  TryStep(run, "cannot show the busy pointer",
          [] { common::SetPointer(common::kPointerHourglass); });

  bool acquired = true;
  TryStep(run, "cannot obtain the outlines",
          [&] { acquired = AcquireOutlines(run, invocation, services); });
  if (!acquired) return;

  // Without -o a batch run writes only the other outputs.
  run.workbook_wanted = run.Interactive || !run.OutputPath.empty();
  if (run.workbook_wanted) {
    TryStep(run, "cannot start the spreadsheet application", [&] {
      run.SpreadsheetApp = report::StartReportApplication(
          services.desktop != nullptr ? services.desktop->MakeSpreadsheetWindow() : nullptr);
    });
  }
  TryStep(run, "cannot protect the input outlines", [&] {
    if (!run.SpreadsheetApp) return;
    desktop::ProtectedPaths protected_paths = OutputsProtected(run);
    run.SpreadsheetApp->ProtectFiles(std::move(protected_paths.files));
    run.SpreadsheetApp->ProtectFolder(std::move(protected_paths.folder));
  });

  bool compared = false;
  if (services.desktop != nullptr) {
    TryStep(run, "the comparison stopped", [&] {
      services.desktop->RunShowingProgress(run.progress, [&] { compared = CompareOutlines(run); });
    });
  } else {
    compared = CompareOutlines(run);
  }
  if (!compared) return;
  // A report that lacks what a failure kept out of it is neither saved nor
  // offered: a saved report is always whole. The run says what failed
  // instead, and an earlier report stays as it was.
  if (!run.failure_message.empty()) return;
  if (!run.workbook_wanted) {
    run.report_finished = true;
    return;
  }
  TryStep(run, "cannot announce the row limit", [&] {
    if (run.Interactive && run.truncated_sheet && run.SpreadsheetApp) {
      run.SpreadsheetApp->Window().Announce(
          "Cut short: sheet " + common::Quoted(*run.truncated_sheet) + " reached the row limit (" +
          RowLimitText() + "); what came after it is missing.");
    }
  });
  run.report_finished = TryStep(run, "cannot finish the report", [&] {
    const std::optional<std::string> failure =
        report::FinishReport(run.SpreadsheetApp, run.ReportWorkbook,
                             {run.Interactive, run.OutputPath, run.ModifiedSpec});
    if (failure) RecordFailure(run, *failure);
  });
}

}  // namespace

void Main(RunState& run, const Invocation& invocation, RunServices& services) {
  RunSequence(run, invocation, services);
  run.chooses_again = run.Interactive && !run.failure_message.empty() &&
                      !run.progress.StopRequested() && services.interactive != nullptr;
  CleanUp(run, services);
  run.progress.phase = common::RunPhase::kIdle;
}

}  // namespace driver
