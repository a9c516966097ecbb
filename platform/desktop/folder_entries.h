// What an open folder holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// The names in the open folder `folder` other than "." and "..", in no
// particular order; nothing when it cannot be read.
std::optional<std::vector<std::string>> FolderEntries(int folder);

}  // namespace desktop
