#include "src/driver/password_prompt.h"

#include <fcntl.h>

#include "platform/desktop/file_descriptor.h"
#include "platform/desktop/terminal_password.h"

namespace driver {

std::optional<std::string> AskPasswordOnTerminal(const std::string& user) {
  // The terminal itself, not standard input: that may be a pipe or a file.
  const desktop::FileDescriptor terminal(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal.valid()) return std::nullopt;
  std::string password;
  std::string error;
  if (!desktop::AskPassword(terminal.get(), terminal.get(), "Password for " + user + ": ", password,
                            error) ||
      password.empty()) {
    return std::nullopt;
  }
  return password;
}

}  // namespace driver
