/*
 * Tests the path only: "-" by its text, others by the stream they lead to.
 */
#include "src/report/standard_output.h"

#include <unistd.h>

#include "platform/desktop/open_stream.h"

namespace report {

bool NamesStandardOutput(const std::string& path) {
  return path == "-" || desktop::NamesOpenStream(path, STDOUT_FILENO);
}

}  // namespace report
