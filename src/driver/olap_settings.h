// The OLAP client's settings: first the user's own (the per-user registry key
// "Software\Olap Client\<section>", kept in the user's settings file), then
// the machine-wide olap.ini.
#pragma once

#include <string>
#include <string_view>

#include "platform/desktop/settings_files.h"

namespace driver {

enum class RegistryRoot { kCurrentUser };

// The longest value the registry read takes; a longer one counts as missing.
inline constexpr size_t kRegistryValueBufferBytes = 1024;
// olap.ini is read into 255 characters, one of them the terminating NUL.
inline constexpr size_t kSystemIniValueMaxBytes = 254;
inline constexpr size_t kSystemDirectoryMaxBytes = 254;

// The value `value_name` of the key `key_path` under `root` into `text`;
// false, with `text` empty, when the key or the value is missing or the value
// is too long.
bool ReadRegistryValue(RegistryRoot root, std::string_view key_path, std::string_view value_name,
                       std::string& text);

// The setting `key` of `section`: the user's value when it exists, even when
// empty; else olap.ini's, cut to 254 bytes; else empty.
std::string ReadOlapIni(std::string_view section, std::string_view key);
// The same with a system directory lookup of the caller's.
std::string ReadOlapIni(std::string_view section, std::string_view key,
                        desktop::SystemDirectoryLookup& system_directory);

}  // namespace driver
