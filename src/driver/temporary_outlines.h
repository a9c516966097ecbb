// The temporary outline files that server outlines are fetched into:
// Outline1.otl and Outline2.otl in the user's private folder, used under the
// folder's lock so that two runs never overwrite each other's outlines.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop/private_folder.h"

namespace driver {

enum class OutlineSide { kOriginal, kModified };

class TemporaryOutlines {
 public:
  // How long a run waits for another one to finish with the files.
  static constexpr std::chrono::minutes kDefaultLockWait{10};

  explicit TemporaryOutlines(std::chrono::milliseconds lock_wait = kDefaultLockWait)
      : lock_wait_(lock_wait) {}

  // The file of that side, by a path that leads to it through the private
  // folder's descriptor. On first use prepares the private folder, takes its
  // lock and removes what a fetch that was killed left; throws
  // desktop::DesktopError when the folder or the lock fails.
  std::string PathFor(OutlineSide side);
  // Lets other runs use the files.
  void Release() {
    lock_.reset();
    folder_.reset();
  }
  // Called once when another run holds the files at the first try.
  void OnLockWait(std::function<void()> waiting) { on_lock_wait_ = std::move(waiting); }
  // While another run holds the files: `still_wanted` is asked at each try
  // (false gives up, throwing desktop::LockWaitAbandoned), and `wait_over`
  // is called once the wait has ended, either way.
  void WhileLockWaits(std::function<bool()> still_wanted, std::function<void()> wait_over) {
    still_wanted_ = std::move(still_wanted);
    wait_over_ = std::move(wait_over);
  }
  bool Locked() const { return lock_.has_value(); }

 private:
  std::chrono::milliseconds lock_wait_;
  std::optional<desktop::PrivateFolder> folder_;
  std::optional<desktop::FolderLock> lock_;
  std::function<void()> on_lock_wait_;
  std::function<bool()> still_wanted_;
  std::function<void()> wait_over_;
};

// Deletes a leftover temporary file, so that a failed fetch can never leave
// an earlier run's outline in its place. Throws desktop::DesktopError when a
// file that is there cannot be deleted.
void DeleteLeftoverFile(const std::string& path);

}  // namespace driver
