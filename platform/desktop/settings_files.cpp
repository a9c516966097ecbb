#include "platform/desktop/settings_files.h"

#include "platform/desktop/environment.h"

namespace desktop {

std::string UserSettingsFile() {
  return ConfigHome() + "/olap/client.ini";
}

const std::string& SystemDirectoryLookup::Get() {
  if (!directory_) directory_ = FirstConfigDir();
  return *directory_;
}

SystemDirectoryLookup& ProcessSystemDirectory() {
  static SystemDirectoryLookup lookup;
  return lookup;
}

}  // namespace desktop
