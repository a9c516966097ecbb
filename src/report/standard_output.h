// A report or its rows written to standard output: named "-", as scripts
// name it, or by a path that leads to the stream standard output has open
// (/dev/stdout into a pipe). A path that leads to a regular file is that
// file, which is replaced as any other.
#pragma once

#include <string>

namespace report {

bool NamesStandardOutput(const std::string& path);

}  // namespace report
