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

Lookup LookUp(const std::string& file, std::string_view server, std::string& catalog_path,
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

bool FindServerCatalog(std::string_view server, std::string& catalog_path, std::string& message) {
  const std::vector<std::string> files = desktop::ClientSettingsFiles();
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
