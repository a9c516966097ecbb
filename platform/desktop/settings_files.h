// Where the OLAP client keeps its settings: the user's own settings file
// (which stands for the per-user registry) and the machine-wide folder that
// holds olap.ini (which stands for the system directory).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// $XDG_CONFIG_HOME/olap/client.ini.
std::string UserSettingsFile();

// olap.ini in the machine-wide settings folder `system_directory`.
std::string MachineSettingsFile(const std::string& system_directory);

// The two settings files, in the order in which a setting is looked for:
// the user's, then the machine's, from the variables as they are now.
std::vector<std::string> ClientSettingsFiles();

// The machine-wide settings folder, looked up on the first Get and
// remembered from then on.
class SystemDirectoryLookup {
 public:
  const std::string& Get();

 private:
  std::optional<std::string> directory_;
};

// The process's lookup: the folder is looked up once per process.
SystemDirectoryLookup& ProcessSystemDirectory();

}  // namespace desktop
