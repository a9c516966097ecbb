/*
 * Opens a file without blocking, refuses all but regular files, and appends its bytes to the
 * caller's string; failures come back as errno values, with 0 for success.
 */
#include "platform/desktop/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace desktop {

int OpenRegularFile(const std::string& path, FileDescriptor& file, struct stat& status) {
  file = FileDescriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return errno;
  if (fstat(file.get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  return 0;
}

int ReadWholeFile(const std::string& path, std::string& content) {
  FileDescriptor file;
  struct stat status {};
  if (const int error_number = OpenRegularFile(path, file, status)) return error_number;
  char buffer[1 << 14];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    // A signal that interrupts the read before any byte came is no failure; the same read is tried
    // again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    content.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace desktop
