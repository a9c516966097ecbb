// The two walks: depth-first pre-order in outline order, the status rules of
// the child and sibling queries, and the row limit that stops both walks.
#include "src/compare/outline_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/change_texts.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

// D1 (A (A1, A2), B), D2
constexpr const char* kTree = R"(
  <dimension name="D1">
    <member name="A"><member name="A1"/><member name="A2"/></member>
    <member name="B"/>
  </dimension>
  <dimension name="D2"/>)";
constexpr const char* kOtherDimension = R"(<dimension name="Z"/>)";

const std::string kDeleted(kNotFoundText);
const std::string kAdded(kMemberAddedText);

std::vector<ReportRow> Rows(const std::vector<std::string>& labels, const std::string& text) {
  std::vector<ReportRow> rows;
  for (const std::string& label : labels) rows.push_back({label, text});
  return rows;
}

struct Fault {
  const char* function;
  int call;
};

struct OriginalWalkCase {
  const char* name;
  Fault fault;
  std::vector<std::string> visited;
  friend void PrintTo(const OriginalWalkCase& test, std::ostream* out) { *out << test.name; }
};

class OriginalWalkOrder : public ::testing::TestWithParam<OriginalWalkCase> {};

// Every member of the original outline is missing from the modified one, so
// each visit writes one row: the rows show which members were visited, in
// which order.
TEST_P(OriginalWalkOrder, VisitsMembersInOutlineOrder) {
  const OriginalWalkCase& test = GetParam();
  EngineRun engine(kTree, kOtherDimension);
  if (test.fault.function != nullptr) {
    OlapTestFailNthCall(test.fault.function, test.fault.call, OLAP_STATUS_BAD_HANDLE);
  }
  engine.WalkOriginal();
  OlapTestClearFaults();
  engine.WalkModified();
  engine.CloseSheets();

  std::vector<ReportRow> expected = Rows(test.visited, kDeleted);
  expected.push_back({"Z", kAdded});
  EXPECT_EQ(engine.Sheets(), (std::vector<ReportSheet>{{"Z", expected}}));
}

// Query order: child(D1) child(A) child(A1) sibling(A1) child(A2) sibling(A2)
// sibling(A) child(B) sibling(B) sibling(D1) child(D2) sibling(D2).
INSTANTIATE_TEST_SUITE_P(
    Walk, OriginalWalkOrder,
    ::testing::Values(
        OriginalWalkCase{"NoFault", {}, {"D1", "A", "A1", "A2", "B", "D2"}},
        OriginalWalkCase{"ChildQueryOfAFails", {"OlapOtlGetChild", 2}, {"D1", "A", "B", "D2"}},
        OriginalWalkCase{"ChildQueryOfDimensionFails", {"OlapOtlGetChild", 1}, {"D1", "D2"}},
        OriginalWalkCase{
            "SiblingQueryOfA1Fails", {"OlapOtlGetNextSibling", 1}, {"D1", "A", "A1", "B", "D2"}},
        OriginalWalkCase{
            "SiblingQueryOfAFails", {"OlapOtlGetNextSibling", 3}, {"D1", "A", "A1", "A2", "D2"}},
        OriginalWalkCase{"SiblingQueryOfDimensionFails",
                         {"OlapOtlGetNextSibling", 5},
                         {"D1", "A", "A1", "A2", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModifiedWalk, VisitsMembersInOutlineOrder) {
  EngineRun engine(kOtherDimension, kTree);
  engine.CompareAll();
  std::vector<ReportRow> first_sheet{{"Z", kDeleted}};
  for (const ReportRow& row : Rows({"D1", "A", "A1", "A2", "B"}, kAdded)) {
    first_sheet.push_back(row);
  }
  EXPECT_EQ(engine.Sheets(),
            (std::vector<ReportSheet>{{"D1", first_sheet}, {"D2", {{"D2", kAdded}}}}));
}

TEST(Walk, VisitsALoneMemberOnce) {
  EngineRun engine(R"(<dimension name="Solo"/>)", kOtherDimension);
  engine.CompareAll();
  EXPECT_EQ(engine.Sheets(),
            (std::vector<ReportSheet>{{"Z", {{"Solo", kDeleted}, {"Z", kAdded}}}}));
}

// An error inside the walk ends it: without a spreadsheet no member is visited.
TEST(Walk, EndsWhenTheSpreadsheetIsNotRunning) {
  EngineRun engine(kTree, kTree);
  engine.run().SpreadsheetApp.reset();
  OlapHandle first = 0;
  ASSERT_EQ(OlapOtlGetFirstMember(engine.run().hOriginalOutline, &first), 0);
  EXPECT_THROW(compare::WalkOriginal(engine.run(), first), sheet::SheetError);
  EXPECT_EQ(engine.run().MatchedMembers->Count(), 0u);
}

// D1 gets two rows (alias and comment), A and B one each in the original-side
// pass; C and D2 one each in the modified-side pass.
constexpr const char* kLimitOriginal = R"(
  <dimension name="D1"><comment>old</comment>
    <member name="A"><comment>old</comment></member>
    <member name="B"><comment>old</comment></member>
  </dimension>)";
constexpr const char* kLimitModified = R"(
  <dimension name="D1"><alias>First</alias><comment>new</comment>
    <member name="A"><comment>new</comment></member>
    <member name="B"><comment>new</comment></member>
    <member name="C"/>
  </dimension>
  <dimension name="D2"/>)";

const ReportRow kD1Alias{"D1", "Added Alias \"First\""};
const ReportRow kD1Comment{"D1", "Changed Comment\nOld Value: \"old\"\nNew Value: \"new\""};
const ReportRow kAComment{"A", "Changed Comment\nOld Value: \"old\"\nNew Value: \"new\""};
const ReportRow kBComment{"B", "Changed Comment\nOld Value: \"old\"\nNew Value: \"new\""};
const ReportRow kCAdded{"C", kAdded};
const ReportRow kTruncated{"", std::string(kReportTruncatedText)};

struct RowLimitCase {
  const char* name;
  int first_row;                      // the active row when the walks start
  std::vector<ReportSheet> expected;  // from first_row on
  std::optional<std::string> truncated_sheet;
  friend void PrintTo(const RowLimitCase& test, std::ostream* out) { *out << test.name; }
};

class RowLimit : public ::testing::TestWithParam<RowLimitCase> {};

TEST_P(RowLimit, StopsBothWalksOnceTheActiveRowPassesTheLimit) {
  const RowLimitCase& test = GetParam();
  EngineRun engine(kLimitOriginal, kLimitModified);
  engine.workbook().GetSheets().Item(1).Cells(test.first_row, 1).Activate();
  engine.CompareAll();
  EXPECT_EQ(WorkbookContents(engine.workbook(), test.first_row), test.expected);
  EXPECT_EQ(engine.run().truncated_sheet, test.truncated_sheet);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, RowLimit,
    ::testing::Values(
        RowLimitCase{"FarFromTheLimit",
                     1,
                     {{"D1", {kD1Alias, kD1Comment, kAComment, kBComment, kCAdded}},
                      {"D2", {{"D2", kAdded}}}},
                     std::nullopt},
        // C is visited at the last row; D2, in the same walk, is not.
        RowLimitCase{"LastRowInTheModifiedWalk",
                     kLastVisitedRow - 4,
                     {{"D1", {kD1Alias, kD1Comment, kAComment, kBComment, kCAdded, kTruncated}}},
                     "D1"},
        // B is visited at the last row; the modified-side walk visits nothing.
        RowLimitCase{"LastRowInTheOriginalWalk",
                     kLastVisitedRow - 3,
                     {{"D1", {kD1Alias, kD1Comment, kAComment, kBComment, kTruncated}}},
                     "D1"},
        // The visit under way writes all its rows, then nothing more is visited.
        RowLimitCase{"VisitAtTheLastRow",
                     kLastVisitedRow,
                     {{"D1", {kD1Alias, kD1Comment, kTruncated}}},
                     "D1"},
        RowLimitCase{
            "PastTheLimitFromTheStart", kLastVisitedRow + 1, {{"Sheet1", {kTruncated}}}, "Sheet1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A visit under way at the limit writes its rows only while the sheet has
// room for them and the truncation row: the rest are dropped, and the report
// still ends with the truncation row.
TEST(Walk, VisitAtTheLimitKeepsTheLastRowsOfTheSheetForTheTruncationRow) {
  std::string udas;
  for (int i = 1; i <= 8; ++i) udas += "<uda>u" + std::to_string(i) + "</uda>";
  EngineRun engine("<dimension name=\"D\">" + udas + "</dimension>", "<dimension name=\"D\"/>");
  engine.workbook().GetSheets().Item(1).Cells(kLastVisitedRow, 1).Activate();
  EXPECT_NO_THROW(engine.CompareAll());
  std::vector<ReportRow> rows;
  for (int i = 1; i <= 5; ++i) rows.push_back({"D", "Removed UDA \"u" + std::to_string(i) + "\""});
  rows.push_back(kTruncated);
  EXPECT_EQ(WorkbookContents(engine.workbook(), kLastVisitedRow),
            (std::vector<ReportSheet>{{"D", rows}}));
  EXPECT_EQ(engine.workbook().ActiveSheet().LastUsedRow(), sheet::kMaxRows - 1);
  EXPECT_EQ(engine.run().truncated_sheet, "D");
}

}  // namespace
}  // namespace compare::testing
