// The user's private folder, which holds the temporary outline files, and the
// lock that keeps two runs from using them at the same time.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace desktop {

// $XDG_CACHE_HOME/outline-delta.
std::string PrivateFolderPath();

// Creates the folder (and any missing folder above it) with mode 0700, or
// checks the one that exists: it must be a directory, not a symbolic link,
// and owned by the user; access for group or others is taken away. Throws
// DesktopError naming the folder and the problem.
void PreparePrivateFolder(const std::string& folder);

// An exclusive lock on a prepared private folder, held until destruction.
class FolderLock {
 public:
  // Waits up to `max_wait` while another process holds the lock, then throws
  // DesktopError; also throws when the lock file cannot be opened.
  // `waiting`, when given, is called once if the lock is held by another
  // process at the first try.
  static FolderLock Acquire(const std::string& folder, std::chrono::milliseconds max_wait,
                            const std::function<void()>& waiting = nullptr);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // The lock file, for messages.
  static std::string LockFilePath(const std::string& folder);

 private:
  explicit FolderLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace desktop
