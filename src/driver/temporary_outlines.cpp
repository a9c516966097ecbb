#include "src/driver/temporary_outlines.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "platform/desktop/desktop_error.h"

namespace driver {

std::string TemporaryOutlines::PathFor(OutlineSide side) {
  if (!lock_) {
    const std::string folder = desktop::PrivateFolderPath();
    desktop::PreparePrivateFolder(folder);
    lock_ = desktop::FolderLock::Acquire(folder, lock_wait_, on_lock_wait_);
    folder_ = folder;
  }
  return folder_ + (side == OutlineSide::kOriginal ? "/Outline1.otl" : "/Outline2.otl");
}

void DeleteLeftoverFile(const std::string& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw desktop::DesktopError("cannot delete the leftover temporary outline " + path + ": " +
                                std::strerror(errno));
  }
}

}  // namespace driver
