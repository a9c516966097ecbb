// How every operation of the spreadsheet that cannot be carried out fails, as
// an automation call of a real application would fail.
#pragma once

#include <stdexcept>

namespace sheet {

class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user would not have an existing file replaced.
class ReplaceDeclined : public SheetError {
 public:
  explicit ReplaceDeclined(const SheetError& failure) : SheetError(failure) {}
};

}  // namespace sheet
