#include "src/report/kept_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/report/report_run.h"

namespace report {
namespace {

// Rows come out sheet by sheet, each sheet from its top, though the passes
// go back to earlier sheets; rows written before the first sheet got its
// dimension's name are on the sheet of that name.
TEST(KeptRowsTest, AreInTheWorkbooksOrder) {
  testing::ReportRun report;
  DimensionSheetWriter& writer = report.writer;
  const compare::ChangeEntry deleted{"Deleted", "Deleted"};
  writer.Emit("early", deleted);
  writer.BeginSheet({"Products", compare::Pass::kOriginal, "Products"});
  writer.Emit("p2", deleted);
  writer.BeginSheet({"Markets", compare::Pass::kOriginal, "Markets"});
  writer.Emit("m1", deleted);
  writer.BeginSheet({"Products", compare::Pass::kModified, {}});
  writer.Emit("p3", deleted);
  writer.BeginSheet({"Markets", compare::Pass::kModified, {}});
  writer.EndSheet();
  std::vector<std::string> order;
  for (const KeptSheet& sheet : report.rows.Sheets()) {
    for (const KeptRow& row : sheet.rows) order.push_back(sheet.name + "/" + row.member);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Products/early", "Products/p2", "Products/p3",
                                             "Markets/m1"}));
}

}  // namespace
}  // namespace report
