/*
 * Looks a client setting up in two ini files: the user's settings file, reached through a
 * registry-style key path, and then the machine-wide file in the system directory. The shorter
 * ReadOlapIni only supplies the process's own directory lookup to the longer one, which does the
 * work. An overlong user value counts as missing, so the machine file answers instead, whereas an
 * overlong machine value is cut.
 */
#include "src/driver/olap_settings.h"

#include <optional>

#include "platform/desktop/ini_file.h"
#include "platform/unicode/case_fold.h"

namespace driver {
namespace {

constexpr std::string_view kClientKeyPrefix = "Software\\Olap Client\\";

// At most `limit` bytes, never ending inside a UTF-8 character.
std::string CutToBytes(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte dropped, so the cut moves back while that byte continues a
  // character. With a limit of 254 and a two-byte character at 253 and 254, end becomes 253 and
  // the whole character goes.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

bool ReadRegistryValue(RegistryRoot /*root*/, std::string_view key_path,
                       std::string_view value_name, std::string& text) {
  // Cleared before any check, so that every false return leaves it empty.
  text.clear();
  if (key_path.size() < kClientKeyPrefix.size() ||
      !unicode::EqualNoCase(key_path.substr(0, kClientKeyPrefix.size()), kClientKeyPrefix)) {
    return false;
  }
  const std::string_view section = key_path.substr(kClientKeyPrefix.size());
  std::optional<std::string> value =
      desktop::ReadIniValue(desktop::UserSettingsFile(), section, value_name);
  if (!value || value->size() > kRegistryValueBufferBytes) return false;
  text = std::move(*value);
  return true;
}

std::string ReadOlapIni(std::string_view section, std::string_view key) {
  return ReadOlapIni(section, key, desktop::ProcessSystemDirectory());
}

std::string ReadOlapIni(std::string_view section, std::string_view key,
                        desktop::SystemDirectoryLookup& system_directory) {
  std::string text;
  if (ReadRegistryValue(RegistryRoot::kCurrentUser,
                        std::string(kClientKeyPrefix) + std::string(section), key, text)) {
    return text;
  }
  const std::string& directory = system_directory.Get();
  if (directory.empty() || directory.size() > kSystemDirectoryMaxBytes) return std::string();
  std::optional<std::string> value =
      desktop::ReadIniValue(desktop::MachineSettingsFile(directory), section, key);
  return value ? CutToBytes(std::move(*value), kSystemIniValueMaxBytes) : std::string();
}

}  // namespace driver
