#include "src/driver/row_limit_text.h"

#include "src/compare/outline_walk.h"

namespace driver {

std::string RowLimitText() {
  const std::string digits = std::to_string(compare::kLastVisitedRow);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + " rows";
}

}  // namespace driver
