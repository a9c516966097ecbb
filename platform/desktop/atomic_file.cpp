#include "platform/desktop/atomic_file.h"

#include "platform/desktop/folder_entries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace desktop {
namespace {

constexpr std::string_view kStagingFolderPrefix = ".outline-delta-";
constexpr std::string_view kTemporaryFileInfix = ".tmp-";
constexpr size_t kSuffixLength = 16;

// Whether `name` is `prefix` followed by a suffix of RandomSuffix.
bool IsPrefixAndSuffix(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) return false;
  return name.substr(prefix.size()).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Whether `name` in `folder` is still the entry `opened` was opened from.
bool IsNamed(int folder, const std::string& name, const struct stat& opened) {
  struct stat named {};
  return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

std::string RandomSuffix() {
  static uint64_t counter = 0;
  uint64_t value = 0;
  if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    value = (static_cast<uint64_t>(getpid()) << 32) ^ ++counter;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string suffix;
  for (size_t i = 0; i < kSuffixLength; ++i, value >>= 4) suffix += kHex[value & 0xF];
  return suffix;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(int folder, std::string folder_label, std::string name,
                                   std::optional<unsigned> mode, Staging staging)
    : folder_(folder),
      folder_label_(std::move(folder_label)),
      name_(std::move(name)),
      staging_folder_(folder) {
  constexpr int kCreation = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  if (staging == Staging::kPrivateFolder) {
    if (!MakePrivateFolder()) return;
    RemoveAbandonedStagingFolders(folder_);
    staging_folder_ = private_folder_.get();
    temporary_name_ = name_;
    file_ = FileDescriptor(
        openat(staging_folder_, temporary_name_.c_str(), kCreation, mode ? 0600 : 0666));
  } else {
    // A fresh name each try: O_EXCL never opens a file that someone else
    // made. The name is held before the file is made, so that a signal
    // cannot come between the two.
    for (int attempt = 0; attempt < 8 && !file_.valid(); ++attempt) {
      temporary_name_ = "." + name_ + std::string(kTemporaryFileInfix) + RandomSuffix();
      staged_entry_.Hold(folder_, temporary_name_);
      file_ =
          FileDescriptor(openat(folder_, temporary_name_.c_str(), kCreation, mode ? 0600 : 0666));
      if (!file_.valid()) {
        const int error_number = errno;
        staged_entry_.Forget();
        errno = error_number;
        if (error_number != EEXIST) break;
      }
    }
  }
  if (!file_.valid()) {
    const int error_number = errno;
    Fail("cannot create a temporary file in " + folder_label_, error_number);
    return;
  }
  if (mode && fchmod(file_.get(), *mode) != 0) {
    const int error_number = errno;
    Fail("cannot set the mode of " + Label(), error_number);
  }
}

// Made like mkdtemp does, but through the target folder's descriptor, so the
// new folder is where the target is even if that folder was renamed
// meanwhile, and with its name held before it is made, so that a signal
// cannot come between the two. Someone who may write in the target's folder
// can still swap the new folder for one of their own or a link before it is
// opened; the checks of what was opened catch that.
bool AtomicFileWriter::MakePrivateFolder() {
  int error_number = EEXIST;
  for (int attempt = 0; attempt < 8 && !private_folder_.valid(); ++attempt) {
    const std::string name = std::string(kStagingFolderPrefix) + RandomSuffix();
    staged_entry_.HoldFolder(folder_, name);
    if (mkdirat(folder_, name.c_str(), 0700) != 0) {
      error_number = errno;
      staged_entry_.Forget();
      if (error_number == EEXIST) continue;
      break;
    }
    const std::string label = folder_label_ + "/" + name;
    FileDescriptor made(
        openat(folder_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!made.valid()) {
      error_number = errno;
      // Gone already: another save's clean-up took it for abandoned.
      if (error_number == ENOENT) {
        staged_entry_.Forget();
        continue;
      }
      // Only an empty folder goes, never a link: ours, when opening it failed
      // for want of descriptors, say.
      staged_entry_.Remove();
      return Fail("cannot open the temporary folder " + label, error_number);
    }
    struct stat status {};
    if (fstat(made.get(), &status) != 0 || status.st_uid != geteuid() ||
        (status.st_mode & 077) != 0) {
      staged_entry_.Forget();
      return Fail("the temporary folder " + label + " was replaced by someone else", 0);
    }
    // Held while the writer lives, as the mark of a live save that the
    // clean-up of later saves leaves alone. Held by someone else already, or
    // no longer under its name: a clean-up took it between its making and now.
    if ((flock(made.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
        !IsNamed(folder_, name, status)) {
      staged_entry_.Forget();
      continue;
    }
    private_folder_ = std::move(made);
    private_folder_name_ = name;
  }
  if (!private_folder_.valid()) {
    staged_entry_.Forget();
    return Fail("cannot create a temporary folder in " + folder_label_, error_number);
  }
  staged_entry_.HoldFolder(folder_, private_folder_name_, private_folder_.get());
  // The umask may have taken rights from the owner too.
  if (fchmod(private_folder_.get(), 0700) != 0) {
    return Fail("cannot set the mode of " + folder_label_ + "/" + private_folder_name_, errno);
  }
  return true;
}

AtomicFileWriter::~AtomicFileWriter() {
  file_.Reset();
  if (!committed_) staged_entry_.Remove();
}

std::string AtomicFileWriter::Label() const {
  return folder_label_ + "/" + name_;
}

bool AtomicFileWriter::Fail(std::string what, int error_number) {
  if (error_.empty()) {
    error_ =
        error_number != 0 ? std::move(what) + ": " + std::strerror(error_number) : std::move(what);
    error_number_ = error_number;
  }
  return false;
}

std::string AtomicFileWriter::StagedPath() const {
  return "/proc/self/fd/" + std::to_string(staging_folder_) + "/" + temporary_name_;
}

bool AtomicFileWriter::Write(std::string_view data) {
  if (!ok()) return false;
  while (!data.empty()) {
    const ssize_t written = ::write(file_.get(), data.data(), data.size());
    if (written < 0) {
      const int error_number = errno;
      if (error_number == EINTR) continue;
      return Fail("cannot write " + Label(), error_number);
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void AtomicFileWriter::StartWriteBack() {
  if (ok()) sync_file_range(file_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool AtomicFileWriter::CopyFrom(int source, std::string_view source_label) {
  std::vector<char> buffer(1 << 20);
  while (ok()) {
    const ssize_t got = ::read(source, buffer.data(), buffer.size());
    if (got < 0) {
      const int error_number = errno;
      if (error_number == EINTR) continue;
      return Fail("cannot read " + std::string(source_label), error_number);
    }
    if (got == 0) return true;
    Write(std::string_view(buffer.data(), static_cast<size_t>(got)));
  }
  return false;
}

bool AtomicFileWriter::Commit() {
  if (!ok()) return false;
  struct stat written {};
  struct stat named {};
  if (fstat(file_.get(), &written) != 0 ||
      fstatat(staging_folder_, temporary_name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(named.st_mode) || named.st_dev != written.st_dev || named.st_ino != written.st_ino) {
    return Fail("the temporary file of " + Label() + " was replaced before it was complete", 0);
  }
  if (fsync(file_.get()) != 0 || ::close(file_.Release()) != 0) {
    const int error_number = errno;
    return Fail("cannot write " + Label(), error_number);
  }
  if (renameat(staging_folder_, temporary_name_.c_str(), folder_, name_.c_str()) != 0) {
    const int error_number = errno;
    return Fail("cannot replace " + Label(), error_number);
  }
  committed_ = true;
  // What is left in a private folder is libxlsxwriter's and the like: the
  // folder goes with it.
  if (private_folder_.valid()) {
    staged_entry_.Remove();
  } else {
    staged_entry_.Forget();
  }
  // The rename itself lasts only once the folder is on disk too. A folder
  // that cannot be flushed at all (EINVAL) is one whose file system keeps
  // nothing to flush.
  if (fsync(folder_) != 0 && errno != EINVAL) {
    return Fail("the new " + Label() +
                    " is in place, but its folder cannot be flushed to disk, so it may not "
                    "survive a crash",
                errno);
  }
  return true;
}

void RemoveLeftoverTemporaryFiles(int folder, std::string_view name) {
  const std::string prefix = "." + std::string(name) + std::string(kTemporaryFileInfix);
  for (const std::string& entry : FolderEntries(folder).value_or(std::vector<std::string>())) {
    struct stat status {};
    if (IsPrefixAndSuffix(entry, prefix) &&
        fstatat(folder, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
      unlinkat(folder, entry.c_str(), 0);
    }
  }
}

void RemoveAbandonedStagingFolders(int folder) {
  for (const std::string& entry : FolderEntries(folder).value_or(std::vector<std::string>())) {
    if (!IsPrefixAndSuffix(entry, kStagingFolderPrefix)) continue;
    const FileDescriptor staged(
        openat(folder, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    // The lock is free only once the save that made the folder has ended.
    if (!staged.valid() || fstat(staged.get(), &status) != 0 || status.st_uid != geteuid() ||
        flock(staged.get(), LOCK_EX | LOCK_NB) != 0 || !IsNamed(folder, entry, status)) {
      continue;
    }
    bool emptied = true;
    for (const std::string& inside :
         FolderEntries(staged.get()).value_or(std::vector<std::string>{"?"})) {
      if (unlinkat(staged.get(), inside.c_str(), 0) != 0) emptied = false;
    }
    if (emptied) unlinkat(folder, entry.c_str(), AT_REMOVEDIR);
  }
}

std::string WriteFileAtomically(int folder, const std::string& folder_label,
                                const std::string& name, std::string_view content, unsigned mode) {
  AtomicFileWriter writer(folder, folder_label, name, mode);
  writer.Write(content);
  writer.Commit();
  return writer.Error();
}

}  // namespace desktop
