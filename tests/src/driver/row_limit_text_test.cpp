#include "src/driver/row_limit_text.h"

#include <gtest/gtest.h>

namespace {

// The limit of the .xlsx format, as the help, the README and the truncated
// run's line state it.
TEST(RowLimitTextTest, StatesTheLimitWithGroupedDigits) {
  EXPECT_EQ(driver::RowLimitText(), "1,048,570 rows");
}

}  // namespace
