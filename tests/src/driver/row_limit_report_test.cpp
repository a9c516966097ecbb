// A batch run whose report passes the row limit of .xlsx: the report is cut
// right after the last row the limit allows, saved, and the run says so.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "src/compare/change_texts.h"
#include "src/driver/program.h"
#include "src/report/dimension_sheet_writer.h"
#include "tests/platform/desktop/test_environment.h"
#include "tests/support/report_contents.h"

namespace driver {
namespace {

using test_support::NumberedRow;
using test_support::ReadSavedReportEnd;
using test_support::SavedReportEnd;

// One row more than the limit allows: every member of dimension D is missing
// from the modified outline, so each is a row.
constexpr int kDeletedMembers = 1'048'571;

std::string Outline(bool with_members) {
  std::string text = "<outline>\n<dimension name=\"D\">\n";
  for (int i = 1; with_members && i <= kDeletedMembers; ++i) {
    text += "<member name=\"M" + std::to_string(i) + "\"/>\n";
  }
  return text + "</dimension>\n<dimension name=\"E\"><member name=\"Kept\"/></dimension>\n" +
         "</outline>\n";
}

TEST(RowLimitReport, IsCutAfterTheLastRowTheLimitAllows) {
  test_support::TemporaryFolder folder;
  ScopedEnvironmentVariable home("HOME", folder.Path());
  ScopedEnvironmentVariable cache("XDG_CACHE_HOME", folder.Path());
  ScopedEnvironmentVariable config("XDG_CONFIG_HOME", folder.Path());
  ScopedEnvironmentVariable machine_config("XDG_CONFIG_DIRS", folder.Path());
  const std::string original = folder.Write("original.otl", Outline(true));
  const std::string modified = folder.Write("modified.otl", Outline(false));
  const std::string report = folder / "report.xlsx";

  std::ostringstream out, err;
  const int status = RunProgram({"-1", original, "-2", modified, "-o", report}, out, err);

  EXPECT_EQ(status, 3) << err.str();
  EXPECT_EQ(err.str(), "outline-delta: the report " + report +
                           " is cut short: sheet \"D\" reached the row limit (1,048,570 rows), "
                           "and what the comparison found after it, later dimensions included, "
                           "is missing\n");
  const SavedReportEnd end = ReadSavedReportEnd(report);
  EXPECT_EQ(end.sheet_names, std::vector<std::string>{"D"}) << "E is never reached";
  EXPECT_EQ(end.first_sheet_rows, 1'048'571);
  ASSERT_GE(end.last_rows.size(), 2u);
  EXPECT_EQ(end.last_rows[end.last_rows.size() - 2],
            (NumberedRow{1'048'570, {"M1048570", std::string(compare::kNotFoundText)}}));
  EXPECT_EQ(end.last_rows.back(),
            (NumberedRow{1'048'571, {"", std::string(report::kReportTruncatedText)}}));
}

}  // namespace
}  // namespace driver
