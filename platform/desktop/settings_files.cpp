/*
 * Composes the settings paths from the configuration folders that the environment names.
 */
#include "platform/desktop/settings_files.h"

#include "platform/desktop/environment.h"

namespace desktop {

std::string UserSettingsFile() {
  return ConfigHome() + "/olap/client.ini";
}

std::string MachineSettingsFile(const std::string& system_directory) {
  return system_directory + "/olap.ini";
}

std::vector<std::string> ClientSettingsFiles() {
  return {UserSettingsFile(), MachineSettingsFile(FirstConfigDir())};
}

// Only this lookup remembers its answer; ClientSettingsFiles asks again at each call, so the two
// can differ after a variable changes.
const std::string& SystemDirectoryLookup::Get() {
  if (!directory_) directory_ = FirstConfigDir();
  return *directory_;
}

SystemDirectoryLookup& ProcessSystemDirectory() {
  static SystemDirectoryLookup lookup;
  return lookup;
}

}  // namespace desktop
