// Filling text templates such as "%1:%2.%3".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Each value either fills the next positional placeholder ("%1", "%2", ...)
// with itself, or, written "Name=replacement", fills the placeholder Name
// without counting as positional. Occurrences are found without regard to
// letter case. The values apply one after the other to the growing result,
// so "%10" is already changed by the first value.
std::string FormatPlaceholders(std::string_view text_template,
                               const std::vector<std::string>& values);

}  // namespace common
