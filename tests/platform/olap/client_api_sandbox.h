// The client API started for one test with the settings in a folder of the
// test's own: the user's in `folder`/config, the machine's in
// `folder`/machine.
#pragma once

#include <stdlib.h>

#include <filesystem>

#include "platform/olap/olap_api.h"

namespace olap_test {

// Points the settings at `folder`, whose config/olap and machine folders it
// makes.
inline void UseSettingsIn(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "config" / "olap");
  std::filesystem::create_directories(folder / "machine");
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (folder / "machine").c_str(), 1);
}

inline OlapStatus StartClientApi(OlapHandle& instance) {
  OlapInitRecord init{};
  init.Version = OLAP_API_VERSION;
  return OlapInit(&init, &instance);
}

}  // namespace olap_test
