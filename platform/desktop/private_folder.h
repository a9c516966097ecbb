// The user's private folder, which holds the temporary outline files, and the
// lock that keeps two runs from using them at the same time.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/desktop/desktop_error.h"
#include "platform/desktop/file_descriptor.h"

namespace desktop {

// $XDG_CACHE_HOME/outline-delta.
std::string PrivateFolderPath();

// The private folder, open. Its path is looked at once, when it is checked;
// every later step reaches what is in it through this descriptor, so that a
// folder swapped for another one or for a link after the check (by someone
// who may write in a folder above it) changes nothing.
class PrivateFolder {
 public:
  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder& operator=(PrivateFolder&& other) noexcept;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder();

  int fd() const { return folder_.get(); }
  // The path it was prepared from, for messages.
  const std::string& Path() const { return path_; }
  // A path of `entry` in the folder for code that opens files only by name
  // (the client API's calls): it leads there through the descriptor, however
  // the folder's own path changed meanwhile.
  std::string PathThroughDescriptor(std::string_view entry) const;

 private:
  friend PrivateFolder PreparePrivateFolder(const std::string& path);
  PrivateFolder(FileDescriptor folder, std::string path);

  FileDescriptor folder_;
  std::string path_;
};

// Creates the folder (and any missing folder above it) with mode 0700, or
// checks the one that exists: it must be a directory, not a symbolic link,
// and owned by the user; access for group or others is taken away. Throws
// DesktopError naming the folder and the problem.
PrivateFolder PreparePrivateFolder(const std::string& path);

// `text` with every path that PathThroughDescriptor gave for an open private
// folder written with that folder's own path, for messages that name the
// files in it.
std::string WithPrivateFolderPaths(std::string text);

// The user gave up waiting for another run's lock.
class LockWaitAbandoned : public DesktopError {
 public:
  LockWaitAbandoned() : DesktopError("the wait for the temporary outlines was cancelled") {}
};

// An exclusive lock on a prepared private folder, held until destruction.
class FolderLock {
 public:
  // Waits up to `max_wait` while another process holds the lock, then throws
  // DesktopError; also throws when the lock file cannot be opened.
  // `waiting`, when given, is called once if the lock is held by another
  // process at the first try. `still_wanted`, when given, is asked at each
  // try while the lock is held; false gives up, throwing LockWaitAbandoned.
  static FolderLock Acquire(const PrivateFolder& folder, std::chrono::milliseconds max_wait,
                            const std::function<void()>& waiting = nullptr,
                            const std::function<bool()>& still_wanted = nullptr);

  FolderLock(FolderLock&& other) noexcept = default;
  FolderLock& operator=(FolderLock&& other) noexcept = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // The lock file, for messages.
  static std::string LockFilePath(const std::string& folder);

 private:
  explicit FolderLock(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}
  FileDescriptor descriptor_;
};

}  // namespace desktop
