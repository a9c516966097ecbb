#include "src/driver/row_limit_text.h"

#include "src/common/text.h"
#include "src/compare/row_limit.h"

namespace driver {

std::string RowLimitText() {
  return common::GroupedDigits(compare::kLastVisitedRow) + " rows";
}

}  // namespace driver
