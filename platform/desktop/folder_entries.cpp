#include "platform/desktop/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string_view>

namespace desktop {
namespace {

struct CloseListing {
  void operator()(DIR* listing) const { closedir(listing); }
};

}  // namespace

std::optional<std::vector<std::string>> FolderEntries(int folder) {
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return std::nullopt;
  // Closed however the listing ends, short of memory too.
  const std::unique_ptr<DIR, CloseListing> listing(fdopendir(copy));
  if (!listing) {
    ::close(copy);
    return std::nullopt;
  }
  // The copy shares its read position with `folder`; start from the top.
  rewinddir(listing.get());
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

}  // namespace desktop
