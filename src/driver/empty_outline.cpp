/*
 * Makes a temporary outline file in the constructor and removes it in the destructor, so the file
 * lasts as long as the object. A failure is kept as text, and callers have to look at Failure()
 * before they use Path().
 */
#include "src/driver/empty_outline.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/desktop/file_descriptor.h"

namespace driver {
namespace {

// The smallest document the outline format takes: an outline of no
// dimension.
constexpr std::string_view kEmptyOutlineDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<outline version=\"1\"/>\n";
constexpr std::string_view kSuffix = ".otl";

}  // namespace

EmptyOutline::EmptyOutline() {
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") +
                     "/outline-delta-empty-XXXXXX" + std::string(kSuffix);
  // mkstemps writes the chosen characters over XXXXXX in place, so it needs a writable,
  // zero-terminated buffer.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const desktop::FileDescriptor file(mkstemps(buffer.data(), static_cast<int>(kSuffix.size())));
  if (!file.valid()) {
    failure_ = "cannot make an empty outline in " + name + ": " + std::strerror(errno);
    return;
  }
  // Set before the write, so that the destructor also removes a file whose write failed; Path()
  // and Failure() are then both non-empty.
  path_ = buffer.data();
  if (::write(file.get(), kEmptyOutlineDocument.data(), kEmptyOutlineDocument.size()) !=
      static_cast<ssize_t>(kEmptyOutlineDocument.size())) {
    failure_ = "cannot write the empty outline " + path_ + ": " + std::strerror(errno);
  }
}

EmptyOutline::~EmptyOutline() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace driver
