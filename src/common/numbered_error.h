// An error raised with a number and a message, such as 9999 "Unsupported
// client API." from the client API start-up.
#pragma once

#include <stdexcept>
#include <string>

namespace common {

class NumberedError : public std::runtime_error {
 public:
  NumberedError(int number, const std::string& message)
      : std::runtime_error(message), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

// A value too large for the number type it is stored in.
inline constexpr int kOverflowErrorNumber = 6;
inline constexpr const char* kOverflowErrorMessage = "Overflow";

}  // namespace common
