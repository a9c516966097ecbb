/*
 * Reads environment variables and derives the standard folders from them, each with a fallback.
 * ConfigHome and CacheHome share BaseFolder, which builds on HomeDirectory, while OlapPath uses
 * the search that ignores letter case. Nothing is cached, so a call sees the environment as it is
 * at that moment.
 */
#include "platform/desktop/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/unicode/ascii.h"

extern char** environ;

namespace desktop {
namespace {

// A relative path counts as not set, so BaseFolder then takes the default under the home folder.
std::string AbsoluteOrEmpty(const char* value) {
  return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

std::string BaseFolder(const char* variable, const char* default_under_home) {
  const std::string set = AbsoluteOrEmpty(std::getenv(variable));
  return set.empty() ? HomeDirectory() + "/" + default_under_home : set;
}

}  // namespace

std::optional<std::string> FindEnvironmentNoCase(std::string_view name) {
  std::optional<std::string> first_match;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const size_t equals = variable.find('=');
    // An entry without "=" gives npos, which equals no name's length, so the code below has a real
    // position to cut at.
    if (equals != name.size()) continue;
    const std::string_view variable_name = variable.substr(0, equals);
    if (!unicode::EqualAsciiNoCase(variable_name, name)) continue;
    const std::string value(variable.substr(equals + 1));
    if (variable_name == name) return value;
    if (!first_match) first_match = value;
  }
  return first_match;
}

std::string OlapPath() {
  return FindEnvironmentNoCase("OLAPPATH").value_or(std::string());
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system names no limit; 16384 bytes serve then. The account's
  // strings lie in this buffer, so pw_dir is copied into the result before the buffer goes.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd account;
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &account, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "/";
}

std::string ConfigHome() {
  return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string CacheHome() {
  return BaseFolder("XDG_CACHE_HOME", ".cache");
}

std::string FirstConfigDir() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string_view rest = dirs != nullptr ? dirs : "";
  // Relative and empty parts are passed over: "etc::/opt/xdg:/usr/xdg" gives "/opt/xdg". Without a
  // further colon, `dir` was the last part and the loop ends.
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    if (!dir.empty() && dir.front() == '/') return std::string(dir);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return "/etc/xdg";
}

}  // namespace desktop
