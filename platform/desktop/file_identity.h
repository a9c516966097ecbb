// Whether two paths name one file, or a path lies in a folder, however each
// is spelled or linked: for the files that a program's outputs must never
// replace.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// The same file on disk (device and inode), or, for files not there yet,
// the same path once made absolute and resolved.
bool IsSameFile(const std::string& path, const std::string& other);

// Whether `path` lies inside `folder`, an existing folder found by device
// and inode; false for an empty or missing folder.
bool IsInFolder(const std::string& path, const std::string& folder);

// What an output that replaces its target must never replace: the files
// the program reads or keeps, and a folder of its own files.
struct ProtectedPaths {
  std::vector<std::string> files;
  std::string folder;
};

// Why `path` is no target for such an output, in words, or none.
std::optional<std::string> ProtectedPathProblem(const std::string& path,
                                                const ProtectedPaths& protected_paths);

}  // namespace desktop
