// Reading one value from an INI file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// The value of `key` in `section`, both matched without regard to letter
// case; the first occurrence wins. Values may be of any length. None when the
// file is missing, is not a regular file, cannot be read or holds no such key.
std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section,
                                        std::string_view key);

}  // namespace desktop
