// Where a server's catalog is. The client settings name each server under the
// section [Servers], key = server name (letter case aside, as for host
// names), value = the path
// of its catalog folder. A relative path is taken from the folder of the
// settings file that holds it, after following links to that file, so that a
// settings file linked into the settings folder may name a catalog beside
// itself. The settings files are desktop::ClientSettingsFiles(): the user's
// first, then the machine's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace olap {

// True with the catalog's path when a settings file names the server. False
// with a message that names the server and the files looked in, or the file
// and line that could not be read.
bool FindServerCatalog(std::string_view server, std::string& catalog_path, std::string& message);

// The catalog folders of every server that the settings files name, the
// user's file first; a file that cannot be read names none.
std::vector<std::string> NamedServerCatalogs();

}  // namespace olap
