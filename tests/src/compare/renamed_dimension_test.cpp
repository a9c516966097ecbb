// A dimension renamed in the modified outline, its old name kept as an alias,
// keeps the one sheet that the original-side pass started under the old name.
#include <gtest/gtest.h>

#include <string>

#include "src/compare/change_texts.h"
#include "src/report/dimension_sheet_writer.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

TEST(RenamedDimension, KeepsOneSheetUnderItsOriginalName) {
  EngineRun engine(
      R"(<dimension name="Year"><member name="Jan"/></dimension>
         <dimension name="Market" dimension-storage="sparse">
           <member name="East"/>
         </dimension>)",
      R"(<dimension name="Year"><member name="Jan"/></dimension>
         <dimension name="Region" dimension-storage="dense">
           <alias>Market</alias>
           <member name="East"/>
           <member name="Texas"/>
         </dimension>)");
  engine.CompareAll();
  EXPECT_EQ(engine.Sheets(),
            (std::vector<ReportSheet>{
                {"Year", {{"Year", std::string(report::kNoChangesText)}}},
                {"Market",
                 {{"Market",
                   "Changed Dimension Storage option\nOld Value: \"Sparse\"\nNew Value: \"Dense\""},
                  {"Market", "Renamed to \"Region\""},
                  {"Market", "Added Alias \"Market\""},
                  {"Texas", std::string(kMemberAddedText)}}},
            }));
}

}  // namespace
}  // namespace compare::testing
