/*
 * Checks the filter that stands in front of the dimension sheet writer and drops changes of the
 * named properties. The test sends two sheets through it over both passes, then reads back the
 * workbook's rows and the summary's count.
 */
#include "src/report/ignored_changes.h"

#include <gtest/gtest.h>

#include "tests/src/report/report_run.h"

namespace report {
namespace {

using test_support::ReportRow;
using test_support::ReportSheet;

const compare::ChangeEntry kCommentAdded{"Added Comment \"x\"", "Added Comment", "Comment",
                                         std::nullopt, "x"};
const compare::ChangeEntry kFormulaRemoved{"Removed Formula \"y\"", "Removed Formula", "Formula",
                                           "y", std::nullopt};
// Has no property, so no name in the ignored list can match it.
const compare::ChangeEntry kDeleted{"Deleted or unable to locate by name/alias.",
                                    "Deleted or unable to locate by name/alias."};

// The ignored changes reach no output; a sheet left without rows by them
// gets its no-changes row, as a sheet without changes does; a change
// without a property is never ignored.
TEST(IgnoredChangesTest, LeavesOutTheChangesOfTheIgnoredPropertiesOnly) {
  testing::ReportRun report;
  // The names differ in case from the entries' "Comment" and "Formula", so the test also shows
  // that case does not matter.
  IgnoredChanges ignoring(report.writer, {"COMMENT", "formula"});
  ignoring.BeginSheet({"Year", compare::Pass::kOriginal, "Year"});
  ignoring.Emit("Jan", kCommentAdded);
  ignoring.BeginSheet({"Accounts", compare::Pass::kOriginal, "Accounts"});
  ignoring.Emit("Sales", kFormulaRemoved);
  ignoring.Emit("Rent", kDeleted);
  ignoring.Emit("Rent", {"Added UDA \"z\"", "Added UDA", "UDA", std::nullopt, "z"});
  // Three changes were sent to Accounts and the formula's was dropped, which leaves 2.
  EXPECT_EQ(ignoring.RowsInSheet(), 2u);
  ignoring.BeginSheet({"Year", compare::Pass::kModified, {}});
  ignoring.BeginSheet({"Accounts", compare::Pass::kModified, {}});
  ignoring.EndSheet();
  EXPECT_EQ(report.Contents(),
            (std::vector<ReportSheet>{{"Year", {{"Year", "No changes found in this dimension"}}},
                                      {"Accounts",
                                       {{"Rent", "Deleted or unable to locate by name/alias."},
                                        {"Rent", "Added UDA \"z\""}}}}));
  // The summary counts the same two: ignored changes and the no-changes row of Year add nothing.
  EXPECT_EQ(report.summary.ChangeCount(), 2u);
}

}  // namespace
}  // namespace report
