/*
 * Takes the number from the comparison's own constant, so the messages follow the limit.
 */
#include "src/driver/row_limit_text.h"

#include "platform/unicode/grouped_digits.h"
#include "src/compare/row_limit.h"

namespace driver {

std::string RowLimitText() {
  return unicode::GroupedDigits(compare::kLastVisitedRow) + " rows";
}

}  // namespace driver
