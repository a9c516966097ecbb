/*
 * Sets up the report that the other tests write into and runs whole comparisons over it. The
 * constructor ties the writer to the workbook output, the summary and the kept rows. Tests then
 * emit into the writer themselves or let two outlines be compared, and read the results from those
 * parts.
 */
#include <gtest/gtest.h>

#include "src/common/run_progress.h"
#include "src/compare/comparison.h"
#include "src/compare/outline_walk.h"
#include "src/report/json_rows.h"
#include "src/report/report_workbook.h"
#include "tests/src/report/report_run.h"
#include "tests/support/client_api.h"

namespace report::testing {
namespace {

OlapHandle FirstMember(OlapHandle outline) {
  OlapHandle first = 0;
  EXPECT_EQ(OlapOtlGetFirstMember(outline, &first), 0);
  return first;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. The
// workbook needs the application, and the writer takes the addresses of the output, the summary
// and the rows, so the declarations must keep that order.
ReportRun::ReportRun()
    : application(std::make_unique<sheet::Application>()),
      workbook(CreateReportWorkbook(application.get(), "Outline Comparison")),
      workbook_output(application.get(), workbook),
      writer({&workbook_output, &summary, &rows}) {}

std::vector<std::string> ReportRun::JsonLines() const {
  std::vector<std::string> lines;
  WriteJsonRows(rows, [&](std::string_view line) {
    // Copies the line, as the view need not stay valid after the call.
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

void ReportRun::CompareOutlines(std::string_view original_dimensions,
                                std::string_view modified_dimensions) {
  using test_support::OpenOutlineDocument;
  using test_support::OutlineDocument;
  const OlapHandle original = OpenOutlineDocument(OutlineDocument(original_dimensions));
  const OlapHandle modified = OpenOutlineDocument(OutlineDocument(modified_dimensions));
  OlapStatus last_status = 0;
  compare::MatchedMembers matched;
  compare::SharedOccurrenceChains shared_chains;
  common::RunProgress progress;
  const compare::Comparison comparison{{original, modified, test_support::LocalContext()},
                                       last_status,
                                       matched,
                                       shared_chains,
                                       writer,
                                       progress,
                                       {}};
  // Both walks share one comparison, and with it the matched members and the shared chains, so the
  // original's walk must come first.
  compare::WalkOriginal(comparison, FirstMember(original));
  compare::WalkModified(comparison, FirstMember(modified));
  writer.EndSheet();
  OlapOtlCloseOutline(original);
  OlapOtlCloseOutline(modified);
}

}  // namespace report::testing
