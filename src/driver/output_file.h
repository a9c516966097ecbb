// What a run writes beside the report once it is saved (the JSON rows, the
// text, the HTML page), written where its option says: a file, which is
// replaced as a whole or not at all, or standard output ("-").
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/desktop/file_identity.h"
#include "src/report/kept_rows.h"

namespace driver {

// Writes the whole output through the writer it is given; false when a write
// failed.
using OutputProducer = std::function<bool(const report::TextWriter& write)>;

// Nothing when the output was written; otherwise the failure line, naming
// `what` ("the JSON rows"), the file and the cause. An existing target that
// is not a regular file (a folder, a device, a pipe) is refused, never
// replaced, and so is one of `protected_paths`; one that is a symbolic link
// has the file it points to replaced, and an existing file keeps its
// permissions.
std::optional<std::string> WriteOutputFile(const std::string& what, const std::string& path,
                                           std::ostream& out, const OutputProducer& produce,
                                           const desktop::ProtectedPaths& protected_paths);

}  // namespace driver
