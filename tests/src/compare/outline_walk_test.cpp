// The two walks: depth-first pre-order in outline order, the status rules of
// the child and sibling queries, and the row limit that stops both walks.
#include "src/compare/outline_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/change_texts.h"
#include "src/compare/row_limit.h"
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

std::vector<Row> Rows(const std::vector<std::string>& labels, const std::string& text) {
  std::vector<Row> rows;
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

  std::vector<Row> expected = Rows(test.visited, kDeleted);
  expected.push_back({"Z", kAdded});
  EXPECT_EQ(engine.sink.rows, expected);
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
  std::vector<Row> expected{{"Z", kDeleted}};
  for (const Row& row : Rows({"D1", "A", "A1", "A2", "B", "D2"}, kAdded)) expected.push_back(row);
  EXPECT_EQ(engine.sink.rows, expected);
}

TEST(Walk, VisitsALoneMemberOnce) {
  EngineRun engine(R"(<dimension name="Solo"/>)", kOtherDimension);
  engine.CompareAll();
  EXPECT_EQ(engine.sink.rows, (std::vector<Row>{{"Solo", kDeleted}, {"Z", kAdded}}));
}

// An error of the sink ends the walk where it is raised: no member after
// the one whose row failed is visited.
TEST(Walk, EndsAtAnErrorOfTheSink) {
  EngineRun engine(kTree, kOtherDimension);
  FailingSink failing;
  EXPECT_THROW(compare::WalkOriginal(engine.WithSink(failing),
                                     FirstMember(engine.comparison.handles.original_outline)),
               std::runtime_error);
  EXPECT_EQ(failing.rows_tried, 1);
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

const std::string kChangedComment = "Changed Comment\nOld Value: \"old\"\nNew Value: \"new\"";
const std::string kD1Alias = "D1: Added Alias \"First\"";
const std::string kD1Comment = "D1: " + kChangedComment;
const std::string kAComment = "A: " + kChangedComment;
const std::string kBComment = "B: " + kChangedComment;
const std::string kCAdded = "C: " + kAdded;

struct RowLimitCase {
  const char* name;
  uint64_t first_row;  // the row that the sheet's next row takes when the walks start
  std::vector<std::string> trace;
  friend void PrintTo(const RowLimitCase& test, std::ostream* out) { *out << test.name; }
};

class RowLimit : public ::testing::TestWithParam<RowLimitCase> {};

// Each refusal tells the sink to cut the report; it is the sink's to cut it
// once.
TEST_P(RowLimit, StopsBothWalksOnceTheNextRowPassesTheLimit) {
  const RowLimitCase& test = GetParam();
  EngineRun engine(kLimitOriginal, kLimitModified);
  engine.sink.rows_in_sheet = test.first_row - 1;
  engine.CompareAll();
  EXPECT_EQ(engine.sink.trace, test.trace);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, RowLimit,
    ::testing::Values(
        RowLimitCase{"FarFromTheLimit",
                     1,
                     {"sheet D1", kD1Alias, kD1Comment, kAComment, kBComment, "modified sheet D1",
                      kCAdded, "modified sheet D2", "D2: " + kAdded, "end"}},
        // C is visited at the last row; D2, in the same walk, is not.
        RowLimitCase{"LastRowInTheModifiedWalk",
                     kLastVisitedRow - 4,
                     {"sheet D1", kD1Alias, kD1Comment, kAComment, kBComment, "modified sheet D1",
                      kCAdded, "cut", "end"}},
        // B is visited at the last row; the modified-side walk visits nothing.
        RowLimitCase{"LastRowInTheOriginalWalk",
                     kLastVisitedRow - 3,
                     {"sheet D1", kD1Alias, kD1Comment, kAComment, kBComment, "cut", "end"}},
        // The visit under way writes all its rows, then nothing more is
        // visited: A is refused, and then D1 of the modified-side walk.
        RowLimitCase{"VisitAtTheLastRow",
                     kLastVisitedRow,
                     {"sheet D1", kD1Alias, kD1Comment, "cut", "cut", "end"}},
        RowLimitCase{"PastTheLimitFromTheStart", kLastVisitedRow + 1, {"cut", "cut", "end"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The walks go past a skipped dimension with all its members, at the top of
// the outline only, on one thread and shared between threads alike.
TEST(Walk, GoesPastSkippedDimensions) {
  constexpr const char* kThree = R"(
    <dimension name="D1"><member name="A"/></dimension>
    <dimension name="D2"><member name="B"><member name="B1"/></member></dimension>
    <dimension name="D3"><member name="C"/></dimension>)";
  for (const PassThreading threading : {PassThreading{0, 1}, PassThreading{4, 1}}) {
    EngineRun engine(kThree, R"(<dimension name="D2"><member name="B2"/></dimension>)");
    engine.comparison.threading = threading;
    SkippedDimensions skipped;
    skipped.original = {engine.OriginalMember("D1"), engine.OriginalMember("D3")};
    engine.comparison.skipped_dimensions = &skipped;
    engine.CompareAll();
    EXPECT_EQ(engine.sink.rows,
              (std::vector<Row>{{"B", kDeleted}, {"B1", kDeleted}, {"B2", kAdded}}))
        << threading.threads;
    EXPECT_EQ(engine.sink.trace.front(), "sheet D2") << threading.threads;
  }
}

// A dimension of `members` members under it, none in the other outline.
std::string WideDimension(int members) {
  std::string xml = R"(<dimension name="Wide">)";
  for (int i = 0; i < members; ++i) xml += "<member name=\"M" + std::to_string(i) + "\"/>";
  return xml + "</dimension>";
}

// Whoever shows the progress may ask the passes to stop: a pass asked
// before it starts visits nothing, on one thread or shared between threads.
TEST(Walk, StopsWhenAskedBeforeItStarts) {
  for (const PassThreading threading : {PassThreading{0, 1}, PassThreading{4, 8}}) {
    EngineRun engine(WideDimension(100), kOtherDimension);
    engine.comparison.threading = threading;
    engine.progress.RequestStop();
    EXPECT_THROW(engine.WalkOriginal(), common::RunStopped) << threading.threads;
    EXPECT_THROW(engine.WalkModified(), common::RunStopped) << threading.threads;
    EXPECT_EQ(engine.sink.rows.size(), 0u) << threading.threads;
  }
}

// Asked part way, the walk stops within a few thousand members.
TEST(Walk, StopsPartWayWhenAsked) {
  constexpr int kMembers = 20000;
  EngineRun engine(WideDimension(kMembers), kOtherDimension);
  engine.comparison.threading = PassThreading{0, 1};
  // Asks for the stop with the first row.
  struct StoppingSink final : ChangeSink {
    StoppingSink(RecordingSink& rows, common::RunProgress& progress)
        : rows(rows), progress(progress) {}
    void BeginSheet(const SheetStart& start) override { rows.BeginSheet(start); }
    void EndSheet() override { rows.EndSheet(); }
    void Emit(std::string_view label, const ChangeEntry& entry) override {
      rows.Emit(label, entry);
      progress.RequestStop();
    }
    uint64_t RowsInSheet() const override { return rows.RowsInSheet(); }
    void CutReport() override { rows.CutReport(); }
    RecordingSink& rows;
    common::RunProgress& progress;
  } stopping(engine.sink, engine.progress);
  EXPECT_THROW(compare::WalkOriginal(engine.WithSink(stopping),
                                     FirstMember(engine.comparison.handles.original_outline)),
               common::RunStopped);
  EXPECT_GT(engine.sink.rows.size(), 0u);
  EXPECT_LT(engine.sink.rows.size(), static_cast<size_t>(kMembers) / 2);
}

}  // namespace
}  // namespace compare::testing
