/*
 * Turns a server name into a catalog folder or a service address by going through the client
 * settings files in order. FindServer asks LookUp about one file at a time; LookUp reads and
 * parses it through ReadSettings, finds the server's entry and tells a folder from a service by
 * its value. The three-way Lookup result steers the search: an absent name moves on to the next
 * file, while a found or broken one ends it. NamedServerCatalogs reads the same files but gathers
 * the folders of all servers.
 */
#include "platform/olap/api/client_settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/desktop/ini_file.h"
#include "platform/desktop/settings_files.h"
#include "platform/desktop/whole_file.h"

namespace olap {
namespace {

enum class Lookup { kFound, kAbsent, kBroken };

constexpr std::string_view kServersSection = "Servers";
constexpr std::string_view kCaFileSuffix = ".CAFile";

// The settings file `file`, read: kAbsent when it is not there, kBroken with
// `message` when it cannot be read.
Lookup ReadSettings(const std::string& file, std::optional<desktop::IniDocument>& settings,
                    std::string& message) {
  std::string content;
  if (const int error_number = desktop::ReadWholeFile(file, content)) {
    // ENOTDIR means that a part of the path above the file is no folder, so the file cannot be
    // there either.
    if (error_number == ENOENT || error_number == ENOTDIR) return Lookup::kAbsent;
    message = "cannot read the client settings file " + file + ": " + std::strerror(error_number);
    return Lookup::kBroken;
  }
  std::string error;
  settings = desktop::ParseIni(content, error);
  if (!settings) {
    message = "the client settings file " + file + " cannot be read: " + error;
    return Lookup::kBroken;
  }
  return Lookup::kFound;
}

// A path that a value of [Servers] in `file` names: a catalog folder, or a
// service's CA file.
std::string SettingsPath(const std::string& file, const std::string& value) {
  std::filesystem::path path = value;
  if (path.is_relative()) {
    std::error_code ignored;
    // `canonical` follows links: with /etc/a.ini linked to /srv/conf/a.ini, the value ../cat gives
    // /srv/conf/../cat, then /srv/cat. If it fails, its result is empty and the path as given
    // serves instead.
    std::filesystem::path settings_file = std::filesystem::canonical(file, ignored);
    if (settings_file.empty()) settings_file = file;
    path = settings_file.parent_path() / path;
  }
  return path.lexically_normal().string();
}

Lookup LookUp(const std::string& file, std::string_view server, ServerLocation& location,
              std::string& message) {
  std::optional<desktop::IniDocument> settings;
  if (const Lookup read = ReadSettings(file, settings, message); read != Lookup::kFound) {
    return read;
  }
  // Server names are host names, whose letter case does not count either.
  const desktop::IniEntry* entry = settings->FindEntry(kServersSection, server);
  if (entry == nullptr) return Lookup::kAbsent;
  const std::string where =
      " for the server \"" + std::string(server) + "\" (line " + std::to_string(entry->line) + ")";
  if (entry->value.empty()) {
    message = "the client settings file " + file + " names no catalog folder" + where;
    return Lookup::kBroken;
  }
  if (!NamesService(entry->value)) {
    location = ServerLocation{SettingsPath(file, entry->value), std::nullopt};
    return Lookup::kFound;
  }
  std::string error;
  std::optional<ServiceAddress> service = ParseServiceAddress(entry->value, error);
  if (!service) {
    message =
        "the client settings file " + file + " names no catalog service" + where + ": " + error;
    return Lookup::kBroken;
  }
  const desktop::IniEntry* ca_file =
      settings->FindEntry(kServersSection, std::string(server) + std::string(kCaFileSuffix));
  // The CA file is looked up in this same settings file; an empty value counts as none given.
  if (ca_file != nullptr && !ca_file->value.empty()) {
    service->ca_file = SettingsPath(file, ca_file->value);
  }
  location = ServerLocation{{}, std::move(service)};
  return Lookup::kFound;
}

// Whether a key of [Servers] names a service's CA file rather than a server.
bool IsCaFileKey(std::string_view key) {
  // The key must be longer than the suffix, so a bare ".CAFile" counts as a server name. For
  // "Prod.CAFile", 11 characters less 7 leave the part from position 4 to compare.
  return key.size() > kCaFileSuffix.size() &&
         desktop::SameIniName(key.substr(key.size() - kCaFileSuffix.size()), kCaFileSuffix);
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
      // A file that cannot be read, or that names the server badly, stops the search, so that a
      // later file does not hide the error.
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

std::vector<std::string> NamedServerCatalogs() {
  std::vector<std::string> catalogs;
  for (const std::string& file : desktop::ClientSettingsFiles()) {
    std::optional<desktop::IniDocument> settings;
    std::string ignored;
    if (ReadSettings(file, settings, ignored) != Lookup::kFound) continue;
    for (const desktop::IniSection& section : settings->sections) {
      if (!desktop::SameIniName(section.name, kServersSection)) continue;
      for (const desktop::IniEntry& entry : section.entries) {
        // A CA file's value is a path as well, so its key is what keeps it out of the catalogs.
        if (entry.value.empty() || NamesService(entry.value) || IsCaFileKey(entry.key)) continue;
        catalogs.push_back(SettingsPath(file, entry.value));
      }
    }
  }
  return catalogs;
}

}  // namespace olap
