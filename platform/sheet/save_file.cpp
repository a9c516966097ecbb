#include "platform/sheet/save_file.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace sheet {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) {
  return std::strerror(error);
}

fs::path FolderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// A link that someone else put in a folder they may write could send the
// save to any file the user may write. As the kernel does in sticky folders,
// a link there is followed only when it is the user's or the folder owner's.
bool IsLinkOfAnotherUser(const fs::path& link_path, const struct stat& link) {
  struct stat folder {};
  if (::stat(FolderOf(link_path).c_str(), &folder) != 0) return true;
  const bool others_may_write = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return others_may_write && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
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
    if (IsLinkOfAnotherUser(target.file, link)) {
      throw SaveFailure(path,
                        "it is a symbolic link that another user made in a folder that others may "
                        "write, which is not followed");
    }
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

void ReplaceThroughPrivateFolder(
    const SaveTarget& target,
    const std::function<void(const desktop::AtomicFileWriter& staged)>& write_file) {
  const fs::path folder_path = FolderOf(target.file);
  desktop::FileDescriptor folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) throw SaveFailure(target.requested_path, ErrnoText(errno));
  std::optional<unsigned> mode;
  if (target.exists) mode = target.existing.st_mode & 0777;
  desktop::AtomicFileWriter writer(folder.get(), folder_path.string(),
                                   target.file.filename().string(), mode,
                                   desktop::Staging::kPrivateFolder);
  if (writer.ok()) write_file(writer);
  if (!writer.Commit()) {
    // The system's word for what failed, as a direct write would have said;
    // the writer's own account where there is none, or where the file was
    // replaced all the same.
    throw SaveFailure(target.requested_path, writer.ErrorNumber() != 0 && !writer.Replaced()
                                                 ? ErrnoText(writer.ErrorNumber())
                                                 : writer.Error());
  }
}

}  // namespace sheet
