/*
 * Reads a new password, as one line or as two matching terminal entries, and wipes what it no
 * longer needs.
 */
#include "platform/olap/catalog/password_input.h"

#include <unistd.h>

#include "platform/desktop/terminal_password.h"

namespace olap {

bool ReadNewPassword(int input, int prompts, std::string_view user, std::string& password,
                     std::string& error) {
  if (!isatty(input)) return desktop::ReadPasswordLine(input, password, error);
  if (!desktop::AskPassword(input, prompts, "New password for " + std::string(user) + ": ",
                            password, error)) {
    return false;
  }
  std::string repeated;
  const bool read = desktop::AskPassword(input, prompts, "Repeat the password: ", repeated, error);
  const bool same = read && repeated == password;
  desktop::Wipe(repeated);
  // When the second read itself failed, the error from AskPassword is kept.
  if (read && !same) error = "the two passwords differ";
  // A rejected first entry must not stay with the caller.
  if (!same) desktop::Wipe(password);
  return same;
}

}  // namespace olap
