/*
 * Tests the path's spelling first, so that an empty, slash-ended or hidden name never reaches
 * stat.
 */
#include "src/common/file_exists.h"

#include <sys/stat.h>

namespace common {

bool FileExists(const std::string& path) {
  if (path.empty() || path.back() == '/') return false;
  const size_t name_start = path.rfind('/');
  // Only the last component counts: "a/.b/c" passes, "a/.c" does not.
  const char first_of_name = path[name_start == std::string::npos ? 0 : name_start + 1];
  if (first_of_name == '.') return false;
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  return S_ISREG(status.st_mode);
}

}  // namespace common
