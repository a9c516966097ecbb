/*
 * Opens a catalog's folder and reaches everything beneath it from that descriptor by openat, one
 * name at a time. Open must succeed first, because the calls that lock, read or descend work on
 * the descriptor it stores. OpenOutline goes through OpenDatabase, and that through
 * OpenApplication, so a failure at an upper level comes back with its own status and message. How
 * long LockForUpdate waits is held in one variable for the whole process, which
 * ScopedCatalogLockWait swaps and restores.
 */
#include "platform/olap/catalog/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/olap/catalog/names.h"

namespace olap {
namespace {

// With a try every 50 ms, about twenty tries fail before anyone is told of the wait.
constexpr std::chrono::seconds kLockWaitNotice{1};
constexpr std::chrono::milliseconds kLockPoll{50};

CatalogLockWait lock_wait;

std::string Describe(int error_number) {
  return std::strerror(error_number);
}

// Asked after a failed open to choose the message. On Linux, O_DIRECTORY with O_NOFOLLOW reports a
// link as ENOTDIR, just like a plain file, so errno alone cannot tell them apart.
bool IsLink(int folder, const char* name) {
  struct stat status {};
  return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// Opens one level further down, never through a link.
OlapStatus OpenSubfolder(int parent, std::string_view name, std::string_view what,
                         const std::string& label, desktop::FileDescriptor& folder,
                         std::string& message) {
  // Must come before openat: a name such as ".." or "a/b" would otherwise lead out of `parent`. It
  // also refuses NUL, so the C string below is the whole name.
  if (auto refused = CheckObjectName(name, what)) {
    message = *refused;
    return OLAP_STATUS_INVALID_ARGUMENT;
  }
  const std::string name_text(name);
  folder = desktop::FileDescriptor(
      openat(parent, name_text.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.valid()) return OLAP_OK;
  // Saved at once, since building the strings and IsLink may both change errno.
  const int error_number = errno;
  const std::string where = std::string(what) + " \"" + name_text + "\" in " + label;
  if (IsLink(parent, name_text.c_str())) {
    message = where + " is a symbolic link, which the catalog does not follow";
    return OLAP_STATUS_ACCESS_DENIED;
  }
  // A plain file under this name counts as no folder at all, hence ENOTDIR beside ENOENT.
  if (error_number == ENOENT || error_number == ENOTDIR) {
    message = "there is no " + where;
    return OLAP_STATUS_NOT_FOUND;
  }
  message = "cannot open " + where + ": " + Describe(error_number);
  return OLAP_STATUS_CATALOG_ERROR;
}

}  // namespace

OlapStatus CatalogDirectory::Open(const std::string& path, std::string& message) {
  path_ = path;
  folder_ = desktop::FileDescriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.valid()) {
    const int error_number = errno;
    if (error_number == ENOENT) {
      message = "the catalog folder " + path + " does not exist";
    } else if (error_number == ENOTDIR) {
      message = path + " is not a catalog: it is not a folder";
    } else {
      message = "cannot open the catalog folder " + path + ": " + Describe(error_number);
    }
    return OLAP_STATUS_CATALOG_ERROR;
  }
  struct stat status {};
  // Looked up from the open folder, not by path again, so the folder checked is the one later
  // used. A link named catalog.ini does not count.
  if (fstatat(folder_.get(), "catalog.ini", &status, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(status.st_mode)) {
    message = path + " is not a catalog: it holds no catalog.ini file";
    // A failed Open leaves no folder open behind it.
    folder_.Reset();
    return OLAP_STATUS_CATALOG_ERROR;
  }
  struct stat folder_status {};
  // Both bits are needed: mode 2750 counts as shared, while 0750 (no set-group-ID) and 2710 (no
  // group read) do not. If fstat fails, the private modes apply.
  shared_with_group_ = fstat(folder_.get(), &folder_status) == 0 &&
                       (folder_status.st_mode & (S_ISGID | S_IRGRP)) == (S_ISGID | S_IRGRP);
  return OLAP_OK;
}

const CatalogLockWait& CurrentCatalogLockWait() {
  return lock_wait;
}

// The new wait goes in and the old one comes out in one step. Nested scopes must end in reverse
// order, or an outdated wait is put back.
ScopedCatalogLockWait::ScopedCatalogLockWait(CatalogLockWait wait)
    : previous_(std::exchange(lock_wait, std::move(wait))) {}

ScopedCatalogLockWait::~ScopedCatalogLockWait() {
  lock_wait = std::move(previous_);
}

// Polls because flock has no timeout of its own. The lock belongs to the opened folder, so closing
// the duplicate made in ListFolders does not release it, and a second CatalogDirectory on the same
// catalog has to wait even within one process.
OlapStatus CatalogDirectory::LockForUpdate(std::string& message) {
  // The steady clock keeps the limit right when the system time is changed.
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  while (flock(folder_.get(), LOCK_EX | LOCK_NB) != 0) {
    const int error_number = errno;
    if (error_number == EINTR) continue;
    if (error_number != EWOULDBLOCK) {
      message = "cannot lock the catalog " + path_ + ": " + Describe(error_number);
      return OLAP_STATUS_CATALOG_ERROR;
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    // Tested after a failed try, so even a limit of zero makes one attempt. The time is rounded
    // up: a wait of 30.02 seconds is reported as 31.
    if (waited >= lock_wait.limit) {
      message = "the catalog " + path_ + " stayed locked by another process for " +
                std::to_string(std::chrono::ceil<std::chrono::seconds>(waited).count()) +
                " seconds; nothing was changed, try again later";
      return OLAP_STATUS_CATALOG_ERROR;
    }
    // Told once per wait, and not at all when no notice is set or the limit is a second or less.
    if (!told && waited >= kLockWaitNotice && lock_wait.notice) {
      lock_wait.notice(
          "waiting for the lock of the catalog " + path_ + ", which another process holds (up to " +
          std::to_string(std::chrono::ceil<std::chrono::seconds>(lock_wait.limit).count()) +
          " seconds)");
      told = true;
    }
    std::this_thread::sleep_for(kLockPoll);
  }
  return OLAP_OK;
}

// The name is not put through CheckObjectName, so callers pass a plain file name of their own
// choosing.
OlapStatus CatalogDirectory::ReadFile(std::string_view name, std::string& content,
                                      std::string& message) const {
  const std::string name_text(name);
  const std::string label = path_ + "/" + name_text;
  // O_NONBLOCK: opening a pipe planted under this name must not wait for a writer.
  desktop::FileDescriptor file(
      openat(folder_.get(), name_text.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) {
    const int error_number = errno;
    if (error_number == ENOENT) {
      message = "the catalog " + path_ + " has no " + name_text;
      return OLAP_STATUS_NOT_FOUND;
    }
    // Without O_DIRECTORY, O_NOFOLLOW reports a link as ELOOP, so IsLink is not needed here.
    message = error_number == ELOOP
                  ? label + " is a symbolic link, which the catalog does not follow"
                  : "cannot open " + label + ": " + Describe(error_number);
    return OLAP_STATUS_CATALOG_ERROR;
  }
  struct stat status {};
  // Checks the opened file rather than its name, so nothing can be exchanged between check and
  // read.
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    message = label + " is not a regular file";
    return OLAP_STATUS_CATALOG_ERROR;
  }
  // Earlier failures leave the caller's content as it was; a read error further down leaves the
  // part read so far.
  content.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    const int error_number = errno;
    if (got < 0 && error_number == EINTR) continue;
    if (got < 0) {
      message = "cannot read " + label + ": " + Describe(error_number);
      return OLAP_STATUS_CATALOG_ERROR;
    }
    // Zero bytes mark the end, so an empty file succeeds with empty content.
    if (got == 0) return OLAP_OK;
    content.append(buffer, static_cast<size_t>(got));
  }
}

OlapStatus CatalogDirectory::OpenApplication(std::string_view application,
                                             desktop::FileDescriptor& folder,
                                             std::string& message) const {
  return OpenSubfolder(folder_.get(), application, "application", "the catalog " + path_, folder,
                       message);
}

OlapStatus CatalogDirectory::OpenDatabase(std::string_view application, std::string_view database,
                                          desktop::FileDescriptor& folder,
                                          std::string& message) const {
  desktop::FileDescriptor application_folder;
  // Any status other than OLAP_OK is nonzero and ends the call here. The application's folder
  // closes on return; the database's descriptor does not depend on it.
  if (OlapStatus status = OpenApplication(application, application_folder, message)) {
    return status;
  }
  return OpenSubfolder(application_folder.get(), database, "database",
                       "application \"" + std::string(application) + "\" of the catalog " + path_,
                       folder, message);
}

OlapStatus CatalogDirectory::OpenOutline(std::string_view application, std::string_view database,
                                         desktop::FileDescriptor& file,
                                         std::string& message) const {
  desktop::FileDescriptor database_folder;
  if (OlapStatus status = OpenDatabase(application, database, database_folder, message)) {
    return status;
  }
  // OpenDatabase has already checked the name, so the suffix cannot turn it into a path. For
  // database "Sales" this is Sales.otl inside the folder Sales.
  const std::string name = std::string(database) + ".otl";
  const std::string what = "outline " + std::string(application) + "/" + std::string(database) +
                           "/" + name + " in the catalog " + path_;
  file = desktop::FileDescriptor(
      openat(database_folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) {
    const int error_number = errno;
    if (error_number == ELOOP) {
      message = "the " + what + " is a symbolic link, which the catalog does not follow";
      return OLAP_STATUS_ACCESS_DENIED;
    }
    if (error_number == ENOENT) {
      message = "there is no " + what;
      return OLAP_STATUS_NOT_FOUND;
    }
    message = "cannot open the " + what + ": " + Describe(error_number);
    return OLAP_STATUS_CATALOG_ERROR;
  }
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    message = "the " + what + " is not a regular file";
    // The caller must not be left holding a descriptor that was refused.
    file.Reset();
    return OLAP_STATUS_CATALOG_ERROR;
  }
  // Reads go on blocking as usual; the flag only guarded the open.
  fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  return OLAP_OK;
}

OlapStatus CatalogDirectory::ListFolders(int folder, std::string_view label,
                                         std::vector<std::string>& names, std::string& message) {
  names.clear();
  // closedir closes the descriptor it was built on, so the listing gets a duplicate and `folder`
  // stays open for the caller.
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
  if (listing == nullptr) {
    const int error_number = errno;
    message = "cannot list " + std::string(label) + ": " + Describe(error_number);
    // When fdopendir fails it has not taken over the copy, which must be closed here.
    if (copy >= 0) ::close(copy);
    return OLAP_STATUS_CATALOG_ERROR;
  }
  // The copy shares its read position with `folder`; start from the top.
  rewinddir(listing);
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    // A returned reason means refused. This drops "." and ".." as well as folders that
    // OpenApplication or OpenDatabase would turn down.
    if (CheckObjectName(name, "folder")) continue;
    bool is_folder = entry->d_type == DT_DIR;
    // Some file systems do not report the type in the entry, so it is looked up, again without
    // following a link.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat status {};
      is_folder = fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                  S_ISDIR(status.st_mode);
    }
    if (is_folder) names.emplace_back(name);
  }
  closedir(listing);
  // Compares bytes, so "Zeta" comes before "alpha".
  std::sort(names.begin(), names.end());
  return OLAP_OK;
}

std::vector<std::string> CatalogFiles(const std::string& path) {
  CatalogDirectory directory;
  std::string ignored;
  if (directory.Open(path, ignored) != OLAP_OK) return {};
  std::vector<std::string> files = {path + "/catalog.ini", path + "/users.ini"};
  std::vector<std::string> applications;
  CatalogDirectory::ListFolders(directory.fd(), path, applications, ignored);
  for (const std::string& application : applications) {
    desktop::FileDescriptor folder;
    std::vector<std::string> databases;
    if (directory.OpenApplication(application, folder, ignored) != OLAP_OK ||
        CatalogDirectory::ListFolders(folder.get(), path, databases, ignored) != OLAP_OK) {
      // An application that cannot be opened or listed adds no outlines, but the others are still
      // gathered.
      continue;
    }
    for (const std::string& database : databases) {
      files.push_back(path + "/" + application + "/" + database + "/" + database + ".otl");
    }
  }
  return files;
}

}  // namespace olap
