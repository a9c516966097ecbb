// A desktop service that could not be carried out; the message names the
// file or folder and the cause.
#pragma once

#include <stdexcept>

namespace desktop {

class DesktopError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace desktop
