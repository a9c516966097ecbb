// An output that is already open, such as standard output, reached by a
// path that names it (/dev/stdout, /proc/self/fd/1) or by the descriptor.
#pragma once

#include <string>

namespace desktop {

// Whether `path` leads to the very file that `descriptor` has open, and that
// file is a stream (a pipe, a terminal, a socket, a device) rather than a
// regular file, which is better replaced by its own path.
bool NamesOpenStream(const std::string& path, int descriptor);

// Copies everything left to read from `source` to `target`, every write
// checked; 0 when all of it was written, else the system's cause (EPIPE for a
// reader that went away).
int CopyToStream(int source, int target);

}  // namespace desktop
