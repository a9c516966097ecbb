/*
 * Prepares the folder and takes its lock on the first PathFor call, then hands out paths through
 * the folder's open descriptor; later calls reuse both until Release.
 */
#include "src/driver/temporary_outlines.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "platform/desktop/atomic_file.h"
#include "platform/desktop/desktop_error.h"

namespace driver {

namespace {

constexpr const char* kOriginalName = "Outline1.otl";
constexpr const char* kModifiedName = "Outline2.otl";

}  // namespace

std::string TemporaryOutlines::PathFor(OutlineSide side) {
  if (!lock_) {
    folder_ = desktop::PreparePrivateFolder(desktop::PrivateFolderPath());
    bool waited = false;
    // Being asked at all shows that there was a wait. With no callback set, the answer is to go on
    // waiting.
    const auto still_wanted = [&] {
      waited = true;
      return !still_wanted_ || still_wanted_();
    };
    // A destructor makes the call, so that it comes also when Acquire throws; the reference lets
    // it see the final value of waited.
    struct WaitOver {
      const bool& waited;
      const std::function<void()>& over;
      ~WaitOver() {
        if (waited && over) over();
      }
    } wait_over{waited, wait_over_};
    lock_ = desktop::FolderLock::Acquire(*folder_, lock_wait_, on_lock_wait_, still_wanted);
    // Under the lock no other run's fetch is under way.
    for (const char* name : {kOriginalName, kModifiedName}) {
      desktop::RemoveLeftoverTemporaryFiles(folder_->fd(), name);
    }
  }
  return folder_->PathThroughDescriptor(side == OutlineSide::kOriginal ? kOriginalName
                                                                       : kModifiedName);
}

void DeleteLeftoverFile(const std::string& path) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    // Saved at once, since building the message may change errno.
    const int error_number = errno;
    throw desktop::DesktopError("cannot delete the leftover temporary outline " +
                                desktop::WithPrivateFolderPaths(path) + ": " +
                                std::strerror(error_number));
  }
}

}  // namespace driver
