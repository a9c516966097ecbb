// Saving a file so that a failure never leaves a half-written file and never
// replaces what must not be replaced: the new contents go to a temporary file
// in a private folder beside the target (desktop::AtomicFileWriter), which is
// renamed over the target once complete.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "platform/desktop/atomic_file.h"
#include "platform/sheet/spreadsheet.h"

namespace sheet {

struct SaveTarget {
  std::string requested_path;
  // Where the file goes: the requested path, or the file that a symbolic
  // link there points to, so that the link stays.
  std::filesystem::path file;
  bool exists = false;
  struct stat existing {};
};

// "Cannot save the workbook as "PATH": CAUSE."
SheetError SaveFailure(const std::string& path, const std::string& cause);

// Refuses an empty path, a path ending in "/", a target that exists and is
// not a regular file (a folder, device, pipe, socket, or a symbolic link to
// one or to nothing), and an existing file that may not be written.
SaveTarget InspectSaveTarget(const std::string& path);

// Calls `write_file` with the writer of a new temporary file in a private
// folder beside the target (its StagedPath to write by name), then makes that
// file the target. On any failure the temporary file and folder are removed
// and the target left as it was. An existing target's permissions carry
// over; a new file gets the usual ones (0666 less the umask).
void ReplaceThroughPrivateFolder(
    const SaveTarget& target,
    const std::function<void(const desktop::AtomicFileWriter& staged)>& write_file);

}  // namespace sheet
