#include "platform/sheet/save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace sheet {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// A new, empty file of a name no other file has, in `folder`. Made with
// O_EXCL so that nothing already there is ever opened.
fs::path CreateTemporaryFile(const SaveTarget& target) {
  const fs::path folder = FolderOf(target.file);
  std::random_device random;
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, ".outline-delta-%08x.tmp", static_cast<unsigned>(random()));
    const fs::path path = folder / name;
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
      if (errno == EEXIST) continue;
      throw SaveFailure(target.requested_path, ErrnoText(errno));
    }
    // Should this fail, the file keeps the permissions of a new file.
    if (target.exists) (void)::fchmod(file.Get(), target.existing.st_mode & 0777);
    return path;
  }
  throw SaveFailure(target.requested_path, "no temporary file could be made in its folder");
}

// The data must be on disk before the rename makes it the target, or a crash
// could leave an empty file in the target's place. False with errno set when
// that failed.
bool FlushToDisk(const fs::path& path, int open_flags) {
  const int descriptor = ::open(path.c_str(), open_flags | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool flushed = ::fsync(descriptor) == 0;
  const int error = errno;
  ::close(descriptor);
  errno = error;
  return flushed;
}

}  // namespace

SheetError SaveFailure(const std::string& path, const std::string& cause) {
  const bool ends_sentence = !cause.empty() && cause.back() == '.';
  return SheetError("Cannot save the workbook as \"" + path + "\": " + cause +
                    (ends_sentence ? "" : "."));
}

SaveTarget InspectSaveTarget(const std::string& path) {
  if (path.empty()) throw SheetError("Cannot save the workbook: no file name was given.");
  SaveTarget target{path, fs::path(path)};
  if (!target.file.has_filename()) throw SaveFailure(path, "the path names a folder, not a file");

  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return target;
    throw SaveFailure(path, ErrnoText(errno));
  }
  target.existing = link;
  if (S_ISLNK(link.st_mode)) {
    if (::stat(path.c_str(), &target.existing) != 0) {
      throw SaveFailure(
          path, "it is a symbolic link to no file that can be reached (" + ErrnoText(errno) + ")");
    }
    std::error_code error;
    target.file = fs::canonical(path, error);
    if (error) throw SaveFailure(path, error.message());
  }
  if (S_ISDIR(target.existing.st_mode)) throw SaveFailure(path, "it is a folder");
  if (!S_ISREG(target.existing.st_mode)) {
    throw SaveFailure(path, "it is not a regular file but a device, pipe or socket");
  }
  // Renaming over a file needs no permission on the file itself; a file the
  // user may not write is still not replaced, as a direct write would fail.
  if (::access(target.file.c_str(), W_OK) != 0) throw SaveFailure(path, ErrnoText(errno));
  target.exists = true;
  return target;
}

bool IsSameFile(const SaveTarget& target, const std::string& other_path) {
  struct stat other_file {};
  if (target.exists && ::stat(other_path.c_str(), &other_file) == 0 &&
      other_file.st_dev == target.existing.st_dev && other_file.st_ino == target.existing.st_ino) {
    return true;
  }
  std::error_code error;
  const fs::path target_path = fs::weakly_canonical(fs::absolute(target.file, error), error);
  if (error) return false;
  const fs::path other = fs::weakly_canonical(fs::absolute(other_path, error), error);
  return !error && target_path == other;
}

void ReplaceFile(const SaveTarget& target,
                 const std::function<void(const std::string& temporary_path)>& write_file) {
  const fs::path temporary = CreateTemporaryFile(target);
  try {
    write_file(temporary.string());
    if (!FlushToDisk(temporary, O_RDONLY) ||
        ::rename(temporary.c_str(), target.file.c_str()) != 0) {
      throw SaveFailure(target.requested_path, ErrnoText(errno));
    }
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  // The rename is done: making the folder entry durable is worth a try, but
  // its failure does not undo the save.
  (void)FlushToDisk(FolderOf(target.file), O_RDONLY | O_DIRECTORY);
}

}  // namespace sheet
