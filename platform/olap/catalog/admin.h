// The changes an administrator makes to a catalog. Each returns OLAP_OK or a
// status of the client API with a message that names the catalog, the name
// or the file at fault. Names follow the rules of names.h, so that
// nothing is written that the client API would refuse.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/olap/olap_api.h"

namespace olap {

// Makes an empty catalog in `folder`, which must be empty or not exist yet
// (it is made then, with any missing parent folders). With a group, the
// catalog belongs to that group, which may read all of it: its folder gets
// mode 2750 and its files 0640, and so does everything made in it later.
OlapStatus CreateCatalog(const std::string& folder, const std::optional<std::string>& group,
                         std::string& message);

// Copies the outline file in as database `database` of `application`,
// making their folders as needed and replacing an outline already there. The
// file is checked first; an invalid one is refused with the reader's message.
OlapStatus AddDatabase(const std::string& catalog, std::string_view application,
                       std::string_view database, const std::string& outline_file,
                       std::string& message);

// Removes the database's outline and folder, and the application's folder
// when no database is left in it. A database folder that holds anything but
// its outline is refused, never emptied.
OlapStatus RemoveDatabase(const std::string& catalog, std::string_view application,
                          std::string_view database, std::string& message);

OlapStatus SetConnections(const std::string& catalog, bool enabled, std::string& message);

}  // namespace olap
