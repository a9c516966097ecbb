// An outline file without dimensions, for a side of a comparison that has
// no outline (git's /dev/null for a file added or deleted): a temporary
// file, removed when this goes.
#pragma once

#include <optional>
#include <string>

namespace driver {

class EmptyOutline {
 public:
  // In $TMPDIR (/tmp without it); Path() is empty when it cannot be made,
  // and Failure() says why.
  EmptyOutline();
  ~EmptyOutline();
  EmptyOutline(const EmptyOutline&) = delete;
  EmptyOutline& operator=(const EmptyOutline&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Failure() const { return failure_; }

 private:
  std::string path_;
  std::string failure_;
};

}  // namespace driver
