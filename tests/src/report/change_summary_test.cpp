#include "src/report/change_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/src/report/report_run.h"

namespace report {
namespace {

std::string Summary(const ChangeSummary& summary) {
  std::ostringstream out;
  summary.Write(out);
  return out.str();
}

const compare::ChangeEntry kAdded{"Added or unable to locate by name/alias.",
                                  "Added or unable to locate by name/alias."};
const compare::ChangeEntry kMoved{"Moved\nOld Parent: \"a\"\nNew Parent: \"b\"", "Moved", "Parent",
                                  "a", "b"};

compare::SheetStart Original(std::string_view name) {
  return {name, compare::Pass::kOriginal, name};
}
compare::SheetStart Modified(std::string_view name) {
  return {name, compare::Pass::kModified, {}};
}

// Sheets in workbook order, also where a later pass adds rows to an earlier
// sheet; a sheet without changes has no line, and its one row counts for
// nothing.
TEST(ChangeSummaryTest, CountsEachKindOfEachSheetThenTheTotal) {
  testing::ReportRun report;
  DimensionSheetWriter& writer = report.writer;
  writer.BeginSheet(Original("Year"));
  writer.Emit("Jan", kMoved);
  writer.BeginSheet(Original("Market"));
  writer.BeginSheet(Original("Product"));
  writer.Emit("Cola", kMoved);
  writer.BeginSheet(Modified("Year"));
  writer.Emit("Feb", kAdded);
  writer.Emit("Mar", kAdded);
  writer.BeginSheet(Modified("Market"));
  writer.EndSheet();
  EXPECT_EQ(Summary(report.summary),
            "Year\tMoved\t1\n"
            "Year\tAdded or unable to locate by name/alias.\t2\n"
            "Product\tMoved\t1\n"
            "Total\t\t4\n");
  EXPECT_EQ(report.summary.ChangeCount(), 4u);
}

// The truncation row and the no-changes row report no change.
TEST(ChangeSummaryTest, AReportWithoutChangesHasATotalOfZero) {
  testing::ReportRun report;
  report.writer.BeginSheet(Original("Year"));
  report.writer.BeginSheet(Modified("Year"));
  report.writer.EndSheet();
  ASSERT_EQ(report.Contents().at(0).rows.size(), 1u) << "the sheet's no-change row";
  report.writer.CutReport();
  EXPECT_EQ(Summary(report.summary), "Total\t\t0\n");
  EXPECT_EQ(report.summary.ChangeCount(), 0u);
}

// Rows written before the first sheet got its dimension's name count on the
// sheet of that name.
TEST(ChangeSummaryTest, CountsEarlyRowsOnTheFirstSheetUnderItsName) {
  testing::ReportRun report;
  report.writer.Emit("Region", kAdded);
  report.writer.BeginSheet(Original("Year"));
  report.writer.EndSheet();
  EXPECT_EQ(Summary(report.summary),
            "Year\tAdded or unable to locate by name/alias.\t1\n"
            "Total\t\t1\n");
}

}  // namespace
}  // namespace report
