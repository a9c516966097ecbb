// The client settings as the user's settings file holds them, from any bytes:
// finding a server's catalog must give an absolute path or a message, and
// the settings reader must agree with the INI reader on what the file holds.
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/require.h"
#include "platform/desktop/ini_file.h"
#include "platform/desktop/settings_files.h"
#include "platform/olap/api/client_settings.h"

namespace {

using fuzzing::Require;

// A settings folder of the run's own, with no machine-wide settings.
const std::string& SettingsFile() {
  static const std::string file = [] {
    static char folder[] = "/tmp/client-settings-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder); });
    setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("XDG_CONFIG_DIRS", (std::string(folder) + "/none").c_str(), 1);
    std::filesystem::create_directories(std::string(folder) + "/olap");
    return desktop::UserSettingsFile();
  }();
  return file;
}

void CheckServer(std::string_view server, bool listed) {
  olap::ServerLocation location;
  std::string message;
  if (olap::FindServer(server, location, message)) {
    Require(listed, "only a listed server is found");
    Require(location.service || std::filesystem::path(location.catalog_path).is_absolute(),
            "a catalog's path is absolute");
    Require(!location.service || !location.service->host.empty(), "a service names its host");
  } else {
    Require(!message.empty(), "a server not found is said so");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzzing::WriteInputFile(SettingsFile().c_str(), text.data(), text.size());

  std::string error;
  const std::optional<desktop::IniDocument> document = desktop::ParseIni(text, error);
  // Servers listed in any section of that name, which may come more than once.
  if (document) {
    for (const desktop::IniSection& section : document->sections) {
      if (!desktop::SameIniName(section.name, "Servers")) continue;
      for (const desktop::IniEntry& entry : section.entries) CheckServer(entry.key, true);
    }
  }
  CheckServer("srv", document && document->FindEntry("Servers", "srv") != nullptr);
  // The settings that are looked up by name, letter case ignored: found only
  // in a file that reads, and then as the first entry of that name.
  for (const auto& [section, key] : {std::pair{"Servers", "srv"}, std::pair{"Olap", "OlapPath"}}) {
    const std::optional<std::string> value = desktop::ReadIniValue(SettingsFile(), section, key);
    if (!document) {
      Require(!value, "a file that does not read gives no setting");
      continue;
    }
    std::optional<std::string> first;
    for (const desktop::IniSection& candidate : document->sections) {
      if (strcasecmp(candidate.name.c_str(), section) != 0) continue;
      for (const desktop::IniEntry& entry : candidate.entries) {
        if (!first && strcasecmp(entry.key.c_str(), key) == 0) first = entry.value;
      }
    }
    Require(value == first, "a setting is the first entry of its name");
  }
  return 0;
}
