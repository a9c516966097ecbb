// Reading a file whole, as the settings files and the outline files are read.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/desktop/file_descriptor.h"

namespace desktop {

// Opens `path` for reading, without waiting (a named pipe put in the file's
// place must not stall the caller), and only when it is a regular file,
// whose status then is in `status`. 0, or the errno of what failed: EISDIR
// for a folder, EINVAL for any other file that is not a regular one.
int OpenRegularFile(const std::string& path, FileDescriptor& file, struct stat& status);

// The whole content of the regular file `path`, appended to `content`. 0, or
// the errno of what failed (as OpenRegularFile, or a read error).
int ReadWholeFile(const std::string& path, std::string& content);

}  // namespace desktop
