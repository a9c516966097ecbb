/*
 * Lists the folder that OlapPath gives and picks the directory that matches "Client" without
 * regard to letter case. An exact match ends the search at once; other matches compete until the
 * listing ends.
 */
#include "platform/desktop/client_folder.h"

#include <filesystem>

#include "platform/desktop/environment.h"
#include "platform/unicode/ascii.h"

namespace desktop {

std::optional<std::string> ClientFolder() {
  constexpr const char* kName = "Client";
  const std::string olap_path = OlapPath();
  if (olap_path.empty()) return std::nullopt;
  std::error_code error;
  std::optional<std::string> found;
  // An unreadable folder ends the search with what was found so far.
  for (std::filesystem::directory_iterator it(olap_path, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::filesystem::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (!unicode::EqualAsciiNoCase(name, kName) || !entry.is_directory(error)) continue;
    if (name == kName) return entry.path().string();
    // Directory listings come in no fixed order, so the smaller name in byte order replaces the
    // one held: "CLIENT" wins over "client" whichever is listed first.
    if (!found || name < std::filesystem::path(*found).filename().string()) {
      found = entry.path().string();
    }
  }
  return found;
}

}  // namespace desktop
