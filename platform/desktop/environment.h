// Environment variables, and the user's and the system's standard folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// The value of the variable whose name equals `name` without regard to
// letter case. When several do, the one written exactly as `name` wins,
// else the first in the environment.
std::optional<std::string> FindEnvironmentNoCase(std::string_view name);

// OLAPPATH, the client's installation folder; empty when it is not set.
std::string OlapPath();

// $HOME, or the home folder of the user's account when HOME is not set.
std::string HomeDirectory();

// The user's base folders: the variable when it holds an absolute path,
// otherwise HOME followed by the default (".config", ".cache").
std::string ConfigHome();
std::string CacheHome();

// The first absolute folder of XDG_CONFIG_DIRS; "/etc/xdg" when there is none.
std::string FirstConfigDir();

}  // namespace desktop
