#include "platform/desktop/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace desktop {
namespace {

std::string RandomSuffix() {
  static uint64_t counter = 0;
  uint64_t value = 0;
  if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    value = (static_cast<uint64_t>(getpid()) << 32) ^ ++counter;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string suffix;
  for (int i = 0; i < 16; ++i, value >>= 4) suffix += kHex[value & 0xF];
  return suffix;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(int folder, std::string folder_label, std::string name,
                                   unsigned mode)
    : folder_(folder), folder_label_(std::move(folder_label)), name_(std::move(name)) {
  // A fresh name each try: O_EXCL never opens a file that someone else made.
  for (int attempt = 0; attempt < 8 && !file_.valid(); ++attempt) {
    temporary_name_ = "." + name_ + ".tmp-" + RandomSuffix();
    file_ = FileDescriptor(openat(folder_, temporary_name_.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file_.valid() && errno != EEXIST) break;
  }
  if (!file_.valid()) {
    const int error_number = errno;
    Fail("cannot create a temporary file in " + folder_label_, error_number);
    temporary_name_.clear();
    return;
  }
  if (fchmod(file_.get(), mode) != 0) {
    const int error_number = errno;
    Fail("cannot set the mode of " + Label(), error_number);
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  file_.Reset();
  if (!committed_ && !temporary_name_.empty()) unlinkat(folder_, temporary_name_.c_str(), 0);
}

std::string AtomicFileWriter::Label() const {
  return folder_label_ + "/" + name_;
}

bool AtomicFileWriter::Fail(std::string what, int error_number) {
  if (error_.empty()) error_ = std::move(what) + ": " + std::strerror(error_number);
  return false;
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
  if (fsync(file_.get()) != 0 || ::close(file_.Release()) != 0) {
    const int error_number = errno;
    return Fail("cannot write " + Label(), error_number);
  }
  if (renameat(folder_, temporary_name_.c_str(), folder_, name_.c_str()) != 0) {
    const int error_number = errno;
    return Fail("cannot replace " + Label(), error_number);
  }
  committed_ = true;
  // The rename itself lasts only once the folder is on disk too.
  fsync(folder_);
  return true;
}

std::string ReplaceFile(int folder, const std::string& folder_label, const std::string& name,
                        std::string_view content, unsigned mode) {
  AtomicFileWriter writer(folder, folder_label, name, mode);
  writer.Write(content);
  writer.Commit();
  return writer.Error();
}

}  // namespace desktop
