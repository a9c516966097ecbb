// The OLAP client's folder of outline files: "Client" in the client's folder
// ($OLAPPATH). The client comes from a platform whose file names ignore
// letter case, so the folder may be written "CLIENT" or "client" too.
#pragma once

#include <optional>
#include <string>

namespace desktop {

// The folder, a directory named "Client" in any letter case (that spelling
// first, otherwise the first in name order) in $OLAPPATH. None when OLAPPATH
// is unset or empty, or holds no such directory.
std::optional<std::string> ClientFolder();

}  // namespace desktop
