/*
 * Tells whether a path and a descriptor are the same non-regular file, and copies one descriptor
 * to another, carrying on after partial and interrupted calls.
 */
#include "platform/desktop/open_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace desktop {

bool NamesOpenStream(const std::string& path, int descriptor) {
  struct stat named {};
  struct stat open {};
  if (::stat(path.c_str(), &named) != 0 || ::fstat(descriptor, &open) != 0) return false;
  // An inode number is unique only within its device, so both must match.
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino && !S_ISREG(open.st_mode);
}

int CopyToStream(int source, int target) {
  std::array<char, 1 << 16> buffer;
  for (;;) {
    const ssize_t read = ::read(source, buffer.data(), buffer.size());
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return errno;
    if (read == 0) return 0;
    for (ssize_t done = 0; done < read;) {
      const ssize_t written =
          ::write(target, buffer.data() + done, static_cast<size_t>(read - done));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return errno;
      // A write of nothing sets no errno; EIO ends a loop that might never advance.
      if (written == 0) return EIO;
      done += written;
    }
  }
}

}  // namespace desktop
