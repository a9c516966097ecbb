#include "platform/olap/api/client_settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/desktop/ini_file.h"
#include "platform/desktop/settings_files.h"
#include "platform/desktop/whole_file.h"

namespace olap {
namespace {

enum class Lookup { kFound, kAbsent, kBroken };

// A path of the settings, taken from the folder of the settings file.
std::string FromSettingsFolder(const std::string& file, const std::string& value) {
  std::filesystem::path path = value;
  if (path.is_relative()) {
    std::error_code ignored;
    std::filesystem::path settings_file = std::filesystem::canonical(file, ignored);
    if (settings_file.empty()) settings_file = file;
    path = settings_file.parent_path() / path;
  }
  return path.lexically_normal().string();
}

Lookup LookUp(const std::string& file, std::string_view server, ServerLocation& location,
              std::string& message) {
  std::string content;
  if (const int error_number = desktop::ReadWholeFile(file, content)) {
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
  // Server names are host names, whose letter case does not count either.
  const desktop::IniEntry* entry = settings->FindEntry("Servers", server);
  if (entry == nullptr) return Lookup::kAbsent;
  const std::string where =
      " for the server \"" + std::string(server) + "\" (line " + std::to_string(entry->line) + ")";
  if (entry->value.empty()) {
    message = "the client settings file " + file + " names no catalog folder" + where;
    return Lookup::kBroken;
  }
  if (!NamesService(entry->value)) {
    location = ServerLocation{FromSettingsFolder(file, entry->value), std::nullopt};
    return Lookup::kFound;
  }
  std::optional<ServiceAddress> service = ParseServiceAddress(entry->value, error);
  if (!service) {
    message =
        "the client settings file " + file + " names no catalog service" + where + ": " + error;
    return Lookup::kBroken;
  }
  const desktop::IniEntry* ca_file =
      settings->FindEntry("Servers", std::string(server) + ".CAFile");
  if (ca_file != nullptr && !ca_file->value.empty()) {
    service->ca_file = FromSettingsFolder(file, ca_file->value);
  }
  location = ServerLocation{{}, std::move(service)};
  return Lookup::kFound;
}

}  // namespace

bool FindServer(std::string_view server, ServerLocation& location, std::string& message) {
  const std::vector<std::string> files = desktop::ClientSettingsFiles();
  if (server.empty()) {
    message = "no server name was given";
    return false;
  }
  for (const std::string& file : files) {
    switch (LookUp(file, server, location, message)) {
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
