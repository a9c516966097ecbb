#include "platform/desktop/private_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <utility>

#include "platform/desktop/desktop_error.h"
#include "platform/desktop/environment.h"
#include "platform/desktop/product_identity.h"

namespace desktop {
namespace {

constexpr mode_t kPrivateMode = 0700;
constexpr const char* kLockFileName = "outlines.lock";
constexpr std::chrono::milliseconds kLockPollInterval{50};

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw DesktopError(what + " " + path + ": " + std::strerror(error));
}

// Every missing folder on the way is made private too: the base folders
// hold other programs' private data as well.
void MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    struct stat status;
    if (!prefix.empty() && prefix.back() != '/' && stat(prefix.c_str(), &status) != 0 &&
        mkdir(prefix.c_str(), kPrivateMode) != 0 && errno != EEXIST) {
      Fail("cannot create the folder", prefix, errno);
    }
    if (slash == std::string::npos) return;
  }
}

}  // namespace

std::string PrivateFolderPath() {
  return CacheHome() + "/" + kExecutableName;
}

void PreparePrivateFolder(const std::string& folder) {
  MakeFolders(folder);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOTDIR || errno == ELOOP) {
      throw DesktopError("the private folder " + folder +
                         " is not a directory (a file or a symbolic link is in its place)");
    }
    Fail("cannot open the private folder", folder, errno);
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    const int error = errno;
    close(descriptor);
    Fail("cannot examine the private folder", folder, error);
  }
  if (status.st_uid != geteuid()) {
    close(descriptor);
    throw DesktopError("the private folder " + folder + " belongs to another user");
  }
  if ((status.st_mode & 077) != 0 && fchmod(descriptor, kPrivateMode) != 0) {
    const int error = errno;
    close(descriptor);
    Fail("cannot make the private folder private", folder, error);
  }
  close(descriptor);
}

std::string FolderLock::LockFilePath(const std::string& folder) {
  return folder + "/" + kLockFileName;
}

FolderLock FolderLock::Acquire(const std::string& folder, std::chrono::milliseconds max_wait,
                               const std::function<void()>& waiting) {
  const std::string path = LockFilePath(folder);
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) Fail("cannot open the lock file", path, errno);
  FolderLock lock(descriptor);
  const auto deadline = std::chrono::steady_clock::now() + max_wait;
  bool said_waiting = false;
  while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) Fail("cannot lock", path, errno);
    if (waiting && !said_waiting) waiting();
    said_waiting = true;
    if (std::chrono::steady_clock::now() >= deadline) {
      throw DesktopError("another run of " + std::string(kExecutableName) +
                         " is still using the temporary outlines in " + folder + " (lock " + path +
                         " held)");
    }
    std::this_thread::sleep_for(kLockPollInterval);
  }
  return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace desktop
