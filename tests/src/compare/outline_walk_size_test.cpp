// The walks hold no call frame per sibling or per generation: a dimension of
// 1,000,000 children and a chain of 10,000 generations are walked whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/compare/change_texts.h"
#include "src/compare/outline_walk.h"
#include "src/report/dimension_sheet_writer.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

constexpr int kSiblings = 1000000;
constexpr int kGenerations = 10000;

std::string WideAndDeepDimensions() {
  std::string dimensions = "<dimension name=\"Wide\">\n";
  for (int i = 1; i <= kSiblings; ++i)
    dimensions += "<member name=\"w" + std::to_string(i) + "\"/>\n";
  dimensions += "</dimension>\n<dimension name=\"Deep\">\n";
  for (int i = 1; i <= kGenerations; ++i)
    dimensions += "<member name=\"d" + std::to_string(i) + "\">";
  for (int i = 1; i <= kGenerations; ++i) dimensions += "</member>";
  dimensions += "\n</dimension>";
  return dimensions;
}

// The outline is compared with itself: every member is found, none changed,
// so every visit shows only as a match.
TEST(WalkSize, WalksEveryMemberOfAWideAndDeepOutline) {
  driver::RunState run;
  run.hLocalCtx = LocalContext();
  run.hOriginalOutline = OpenOutlineDocument(OutlineDocument(WideAndDeepDimensions()));
  run.hModifiedOutline = run.hOriginalOutline;
  run.SpreadsheetApp = std::make_unique<sheet::Application>();
  run.SpreadsheetApp->SetSheetsInNewWorkbook(1);
  run.ReportWorkbook = &run.SpreadsheetApp->AddWorkbook();
  run.MatchedMembers = std::make_unique<MatchedMembers>();

  OlapHandle first = 0;
  ASSERT_EQ(OlapOtlGetFirstMember(run.hOriginalOutline, &first), 0);
  WalkOriginal(run, first);
  EXPECT_EQ(run.MatchedMembers->Count(), size_t{1 + kSiblings + 1 + kGenerations});
  WalkModified(run, first);
  report::WriteDimensionSheet(run, "", true);

  const std::string no_changes(kNoChangesText);
  EXPECT_EQ(WorkbookContents(*run.ReportWorkbook),
            (std::vector<ReportSheet>{{"Wide", {{"Wide", no_changes}}},
                                      {"Deep", {{"Deep", no_changes}}}}));
  OlapOtlCloseOutline(run.hOriginalOutline);
}

}  // namespace
}  // namespace compare::testing
