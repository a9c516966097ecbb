#include "platform/olap/api/client_settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/desktop/file_descriptor.h"
#include "platform/desktop/ini_file.h"

namespace olap {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir ? entry->pw_dir : "";
  return "";
}

// Relative values in the variables are ignored, as the base-directory rules ask.
std::string UserSettingsFolder() {
  const std::string configured = Environment("XDG_CONFIG_HOME");
  if (!configured.empty() && configured.front() == '/') return configured;
  return HomeFolder() + "/.config";
}

std::string MachineSettingsFolder() {
  const std::string list = Environment("XDG_CONFIG_DIRS");
  const std::string first = list.substr(0, list.find(':'));
  if (!first.empty() && first.front() == '/') return first;
  return "/etc/xdg";
}

// 0, or the errno of what failed.
int ReadWholeFile(const std::string& path, std::string& content) {
  desktop::FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return errno;
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  char buffer[1 << 14];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    content.append(buffer, static_cast<size_t>(got));
  }
}

enum class Lookup { kFound, kAbsent, kBroken };

Lookup LookUp(const std::string& file, std::string_view server, std::string& catalog_path,
              std::string& message) {
  std::string content;
  if (const int error_number = ReadWholeFile(file, content)) {
    if (error_number == ENOENT || error_number == ENOTDIR) return Lookup::kAbsent;
    message = "cannot read the client settings file " + file + ": " + std::strerror(error_number);
    return Lookup::kBroken;
  }
  std::string error;
  std::optional<desktop::IniDocument> settings = desktop::ParseIni(content, error);
  if (!settings) {
    message = "the client settings file " + file + " cannot be read: " + error;
    return Lookup::kBroken;
  }
  const desktop::IniSection* servers = settings->Find("Servers");
  const desktop::IniEntry* entry = servers ? servers->Find(server) : nullptr;
  if (entry == nullptr) return Lookup::kAbsent;
  if (entry->value.empty()) {
    message = "the client settings file " + file + " names no catalog folder for the server \"" +
              std::string(server) + "\" (line " + std::to_string(entry->line) + ")";
    return Lookup::kBroken;
  }
  std::filesystem::path path = entry->value;
  if (path.is_relative()) {
    std::error_code ignored;
    std::filesystem::path settings_file = std::filesystem::canonical(file, ignored);
    if (settings_file.empty()) settings_file = file;
    path = settings_file.parent_path() / path;
  }
  catalog_path = path.lexically_normal().string();
  return Lookup::kFound;
}

}  // namespace

std::vector<std::string> ClientSettingsFiles() {
  return {UserSettingsFolder() + "/olap/client.ini", MachineSettingsFolder() + "/olap.ini"};
}

bool FindServerCatalog(std::string_view server, std::string& catalog_path, std::string& message) {
  const std::vector<std::string> files = ClientSettingsFiles();
  if (server.empty()) {
    message = "no server name was given";
    return false;
  }
  for (const std::string& file : files) {
    switch (LookUp(file, server, catalog_path, message)) {
      case Lookup::kFound:
        return true;
      case Lookup::kBroken:
        return false;
      case Lookup::kAbsent:
        break;
    }
  }
  message = "no server named \"" + std::string(server) + "\" in the section [Servers] of " +
            files[0] + " or " + files[1];
  return false;
}

}  // namespace olap
