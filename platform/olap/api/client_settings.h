// Where a server is. The client settings name each server under the section
// [Servers], key = server name (letter case aside, as for host names), value =
// the path of its catalog folder or the address of a catalog service
// (remote/service_address.h). Beside a service, the key "<server>.CAFile"
// may name the file of the certificates that the service's must be signed
// by; without it, the system's are used. A relative path is taken from the
// folder of the settings file that holds it, after following links to that
// file, so that a settings file linked into the settings folder may name a
// catalog beside itself. The settings files are
// desktop::ClientSettingsFiles(): the user's first, then the machine's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/remote/service_address.h"

namespace olap {

struct ServerLocation {
  // A catalog folder's path, when the server is no service.
  std::string catalog_path;
  std::optional<ServiceAddress> service;
};

// True with the server's location when a settings file names the server.
// False with a message that names the server and the files looked in, or the
// file and line that could not be read.
bool FindServer(std::string_view server, ServerLocation& location, std::string& message);

// The catalog folders of every server that the settings files name (a
// service has none on this machine), the user's file first; a file that
// cannot be read names none.
std::vector<std::string> NamedServerCatalogs();

}  // namespace olap
