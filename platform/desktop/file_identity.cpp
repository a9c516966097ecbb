/*
 * Compares files by device and inode where they exist, so links and different spellings do not
 * matter, and by resolved path where one is missing. ProtectedPathProblem applies both tests to an
 * output path: first against each protected file, then against the protected folder.
 */
#include "platform/desktop/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace desktop {
namespace {

namespace fs = std::filesystem;

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool IsSameFile(const std::string& path, const std::string& other) {
  struct stat path_status {};
  struct stat other_status {};
  if (::stat(path.c_str(), &path_status) == 0 && ::stat(other.c_str(), &other_status) == 0) {
    return SameInode(path_status, other_status);
  }
  // At least one path could not be examined, as for an output not created yet. weakly_canonical
  // resolves the part that exists and tidies the rest, so "a/../b" and "b" compare equal when
  // neither is there.
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) return false;
  const fs::path resolved_other = fs::weakly_canonical(fs::absolute(other, error), error);
  return !error && resolved == resolved_other;
}

bool IsInFolder(const std::string& path, const std::string& folder) {
  struct stat folder_status {};
  if (folder.empty() || ::stat(folder.c_str(), &folder_status) != 0) return false;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return false;
  fs::path ancestor = fs::weakly_canonical(absolute.parent_path(), error);
  if (error) return false;
  // Climbs from the parent, as the file itself may not exist. For "/tmp/run/a/b.txt" and the
  // folder "/tmp/run" it tries "/tmp/run/a", then "/tmp/run", which matches. Ancestors that are
  // missing fail stat and are passed over.
  for (;; ancestor = ancestor.parent_path()) {
    struct stat status {};
    if (::stat(ancestor.c_str(), &status) == 0 && SameInode(status, folder_status)) return true;
    // The root is its own parent, so without this stop the loop would never end.
    if (ancestor == ancestor.root_path()) return false;
  }
}

std::optional<std::string> ProtectedPathProblem(const std::string& path,
                                                const ProtectedPaths& protected_paths) {
  for (const std::string& file : protected_paths.files) {
    if (IsSameFile(path, file)) {
      return "it is one of the files this run reads or a server's catalog keeps, which are never "
             "replaced";
    }
  }
  // An empty `folder` switches this test off, since IsInFolder is false for it.
  if (IsInFolder(path, protected_paths.folder)) {
    return "it is in the folder of this program's temporary files (" + protected_paths.folder +
           "), where nothing is saved";
  }
  return std::nullopt;
}

}  // namespace desktop
