/*
 * Opens the user's cache folder as a private one and locks it against other runs.
 * PreparePrivateFolder creates what is missing, opens the folder once and checks it through that
 * descriptor; FolderLock::Acquire then opens the lock file relative to the same descriptor. Open
 * folders are recorded in one process-wide table behind a mutex, from which WithPrivateFolderPaths
 * turns descriptor paths back into real ones, so a message must be rewritten while its folder is
 * still open.
 */
#include "platform/desktop/private_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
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
  // The search starts at 1 to pass the leading slash: /a/b gives /a, then the whole path once no
  // slash is left.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    struct stat status;
    // A prefix that ends in a slash, such as /a/ from /a//b, adds no folder. EEXIST is no failure,
    // since another process may have made the folder after the stat.
    if (!prefix.empty() && prefix.back() != '/' && stat(prefix.c_str(), &status) != 0 &&
        mkdir(prefix.c_str(), kPrivateMode) != 0 && errno != EEXIST) {
      Fail("cannot create the folder", prefix, errno);
    }
    if (slash == std::string::npos) return;
  }
}

// The open private folders, by the path that reaches each through its
// descriptor, for the messages that name their files.
class OpenFolders {
 public:
  static OpenFolders& Instance() {
    static OpenFolders folders;
    return folders;
  }
  void Add(int descriptor, const std::string& path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    paths_[ThroughDescriptor(descriptor)] = path;
  }
  void Remove(int descriptor) {
    const std::lock_guard<std::mutex> lock(mutex_);
    paths_.erase(ThroughDescriptor(descriptor));
  }
  std::string Rewrite(std::string text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [through, path] : paths_) {
      // The slash keeps /proc/self/fd/3 from matching the start of /proc/self/fd/31/. The search
      // then resumes behind the inserted path, so that replaced text is not scanned again for this
      // prefix.
      const std::string prefix = through + "/";
      for (size_t at = text.find(prefix); at != std::string::npos;
           at = text.find(prefix, at + path.size() + 1)) {
        text.replace(at, through.size(), path);
      }
    }
    return text;
  }
  static std::string ThroughDescriptor(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> paths_;
};

}  // namespace

std::string PrivateFolderPath() {
  return CacheHome() + "/" + kExecutableName;
}

PrivateFolder::PrivateFolder(FileDescriptor folder, std::string path)
    : folder_(std::move(folder)), path_(std::move(path)) {
  OpenFolders::Instance().Add(folder_.get(), path_);
}

// Nothing is registered again: the table is keyed by the descriptor number, which moves along with
// its path.
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : folder_(std::move(other.folder_)), path_(std::move(other.path_)) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
  if (this != &other) {
    // The old entry goes while its number is still known; the folder taken over is in the table
    // already.
    if (folder_.valid()) OpenFolders::Instance().Remove(folder_.get());
    folder_ = std::move(other.folder_);
    path_ = std::move(other.path_);
  }
  return *this;
}

PrivateFolder::~PrivateFolder() {
  if (folder_.valid()) OpenFolders::Instance().Remove(folder_.get());
}

std::string PrivateFolder::PathThroughDescriptor(std::string_view entry) const {
  return OpenFolders::ThroughDescriptor(folder_.get()) + "/" + std::string(entry);
}

std::string WithPrivateFolderPaths(std::string text) {
  return OpenFolders::Instance().Rewrite(std::move(text));
}

PrivateFolder PreparePrivateFolder(const std::string& folder) {
  MakeFolders(folder);
  // O_NOFOLLOW refuses a link as the last part of the path, and O_DIRECTORY a file. The checks
  // below use the descriptor, so they hold for the folder that was opened, whatever the path names
  // by then.
  FileDescriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!descriptor.valid()) {
    if (errno == ENOTDIR || errno == ELOOP) {
      throw DesktopError("the private folder " + folder +
                         " is not a directory (a file or a symbolic link is in its place)");
    }
    Fail("cannot open the private folder", folder, errno);
  }
  struct stat status;
  if (fstat(descriptor.get(), &status) != 0)
    Fail("cannot examine the private folder", folder, errno);
  if (status.st_uid != geteuid()) {
    throw DesktopError("the private folder " + folder + " belongs to another user");
  }
  // 0755 & 077 leaves 055, so the mode becomes 0700; a folder already at 0700 is not touched.
  if ((status.st_mode & 077) != 0 && fchmod(descriptor.get(), kPrivateMode) != 0) {
    Fail("cannot make the private folder private", folder, errno);
  }
  return PrivateFolder(std::move(descriptor), folder);
}

std::string FolderLock::LockFilePath(const std::string& folder) {
  return folder + "/" + kLockFileName;
}

FolderLock FolderLock::Acquire(const PrivateFolder& folder, std::chrono::milliseconds max_wait,
                               const std::function<void()>& waiting,
                               const std::function<bool()>& still_wanted) {
  const std::string path = LockFilePath(folder.Path());
  FileDescriptor descriptor(
      openat(folder.fd(), kLockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!descriptor.valid()) Fail("cannot open the lock file", path, errno);
  const auto deadline = std::chrono::steady_clock::now() + max_wait;
  bool said_waiting = false;
  // Repeated non-blocking tries, because a blocking flock would leave no chance to cancel or to
  // notice the deadline. The first try comes before the clock is looked at, so a free lock is
  // taken even with a zero max_wait.
  while (flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) Fail("cannot lock", path, errno);
    if (waiting && !said_waiting) waiting();
    said_waiting = true;
    // Asked before the deadline is checked, so that a cancelled wait is reported as cancelled even
    // when the time is up too.
    if (still_wanted && !still_wanted()) throw LockWaitAbandoned();
    if (std::chrono::steady_clock::now() >= deadline) {
      throw DesktopError("another run of " + std::string(kExecutableName) +
                         " is still using the temporary outlines in " + folder.Path() + " (lock " +
                         path + " held)");
    }
    std::this_thread::sleep_for(kLockPollInterval);
  }
  // The lock lasts as long as this descriptor is open; the lock file itself stays in the folder.
  return FolderLock(std::move(descriptor));
}

}  // namespace desktop
