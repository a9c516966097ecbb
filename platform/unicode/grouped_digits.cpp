/*
 * Puts a comma wherever the digits still to come are a multiple of three: 1234567 becomes
 * 1,234,567.
 */
#include "platform/unicode/grouped_digits.h"

namespace unicode {

std::string GroupedDigits(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace unicode
