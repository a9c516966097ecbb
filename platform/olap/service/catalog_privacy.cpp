/*
 * Walks from a catalog's real folder up to the root and stops at the first folder that is private
 * to this process's user, since one closed folder on the way shuts off everything below it.
 */
#include "platform/olap/service/catalog_privacy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace olap {

std::optional<std::string> CatalogOpenToOthers(const std::string& name, const std::string& path) {
  const std::string which = "the catalog \"" + name + "\" (" + path + ")";
  std::error_code error;
  std::filesystem::path folder = std::filesystem::canonical(path, error);
  if (error) return "cannot open " + which + ": " + error.message();
  while (true) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
      return "cannot look at " + folder.string() + " above " + which + ": " + std::strerror(errno);
    }
    if (S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & 077) == 0) {
      return std::nullopt;
    }
    // The root is tested like the others before the walk ends here; its parent is itself, so
    // without this the loop would not end.
    if (folder == folder.root_path()) break;
    folder = folder.parent_path();
  }
  return which +
         " can be reached by other users of this machine: make its folder, or one above it, "
         "belong to the service's user and closed to everyone else (chmod 700)";
}

}  // namespace olap
