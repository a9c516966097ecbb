// The JSON rows of a saved report, written where --json says: a file, which
// is replaced as a whole or not at all, or standard output ("-").
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/desktop/file_identity.h"
#include "src/report/json_rows.h"

namespace driver {

// Nothing when the rows were written; otherwise the failure line, naming the
// file and the cause. An existing target that is not a regular file (a
// folder, a device, a pipe) is refused, never replaced, and so is one of
// `protected_paths`; one that is a symbolic link has the file it points to
// replaced, and an existing file keeps its permissions.
std::optional<std::string> WriteJsonOutput(const report::JsonRows& rows, const std::string& path,
                                           std::ostream& out,
                                           const desktop::ProtectedPaths& protected_paths);

}  // namespace driver
