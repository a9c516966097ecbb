#include "src/report/change_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "src/report/dimension_sheet_writer.h"
#include "src/report/report_row.h"
#include "tests/src/report/report_run.h"

namespace report {
namespace {

std::string Summary(const run::RunState& run) {
  std::ostringstream out;
  WriteChangeSummary(run.report_rows, out);
  return out.str();
}

const run::ChangeEntry kAdded{"Added or unable to locate by name/alias.",
                              "Added or unable to locate by name/alias."};
const run::ChangeEntry kMoved{"Moved\nOld Parent: \"a\"\nNew Parent: \"b\"", "Moved", "Parent", "a",
                              "b"};

// Sheets in workbook order, also where a later pass adds rows to an earlier
// sheet; a sheet without changes has no line, and its one row counts for
// nothing.
TEST(ChangeSummaryTest, CountsEachKindOfEachSheetThenTheTotal) {
  testing::ReportRun report;
  run::RunState& run = report.run;
  WriteDimensionSheet(run, "Year", false);
  WriteReportRow(run, "Jan", kMoved);
  WriteDimensionSheet(run, "Market", false);
  WriteDimensionSheet(run, "Product", false);
  WriteReportRow(run, "Cola", kMoved);
  WriteDimensionSheet(run, "Year", true);
  WriteReportRow(run, "Feb", kAdded);
  WriteReportRow(run, "Mar", kAdded);
  WriteDimensionSheet(run, "Market", true);
  WriteDimensionSheet(run, "", true);
  EXPECT_EQ(Summary(run),
            "Year\tMoved\t1\n"
            "Year\tAdded or unable to locate by name/alias.\t2\n"
            "Product\tMoved\t1\n"
            "Total\t\t4\n");
}

TEST(ChangeSummaryTest, AReportWithoutChangesHasATotalOfZero) {
  testing::ReportRun report;
  WriteDimensionSheet(report.run, "Year", false);
  WriteDimensionSheet(report.run, "Year", true);
  WriteDimensionSheet(report.run, "", true);
  ASSERT_EQ(report.Contents().at(0).rows.size(), 1u) << "the sheet's no-change row";
  EXPECT_EQ(Summary(report.run), "Total\t\t0\n");
}

}  // namespace
}  // namespace report
