// Reading an outline file: the whole file is read in one go, parsed and
// checked against every rule of the outline format, and either becomes an
// Outline or is refused with a message that names the file, the place and the
// rule.
#pragma once

#include <memory>
#include <string>

namespace olap {

class Outline;

enum class LoadFailure {
  kNone,
  kUnreadable,  // missing, not a regular file, or a read error
  kInvalid,     // read, but not a well-formed outline
};

struct LoadError {
  LoadFailure failure = LoadFailure::kNone;
  // "path:line:column: what rule is broken", or "path: why it cannot be read".
  std::string message;
};

// Null on failure, with `error` filled. The path appears in messages as given.
std::unique_ptr<Outline> LoadOutlineFile(const std::string& path, LoadError& error);

// Reads and checks an outline file; on failure `message` says file:line:column: what rule is
// broken.
bool ValidateOutlineFile(const std::string& path, std::string& message);

}  // namespace olap
