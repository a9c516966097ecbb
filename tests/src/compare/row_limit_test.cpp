// The walks' row limit: a step is refused once the next row would pass the
// last row at which members are visited, and each refusal cuts the report.
#include "src/compare/row_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

TEST(RowLimitTest, RefusesOnceTheNextRowPassesTheLastVisitedRow) {
  const struct {
    uint64_t rows;
    bool passed;
  } cases[] = {{0, false},
               {kLastVisitedRow - 1, false},
               {kLastVisitedRow, true},
               {kLastVisitedRow + 5, true}};
  for (const auto& c : cases) {
    RecordingSink sink;
    sink.rows_in_sheet = c.rows;
    EXPECT_EQ(RowLimitPassed(sink), c.passed) << c.rows;
    EXPECT_EQ(sink.trace, c.passed ? std::vector<std::string>{"cut"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace compare::testing
