// Whether a path names a file that the program may treat as an ordinary file.
#pragma once

#include <string>

namespace common {

// True for an existing regular file (symbolic links followed) whose name does
// not start with "." (hidden). Directories, devices, pipes and sockets (the
// system's files) give false, and so does any error while looking.
bool FileExists(const std::string& path);

}  // namespace common
