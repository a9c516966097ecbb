// Changing users.ini or catalog.ini: under the catalog's update lock the file
// is read afresh, edited, and written back atomically with the catalog's file
// mode (0600, as it holds the password hashes; 0640 in a catalog shared with
// a group), so that concurrent changes never lose one another and a failure
// never leaves a half-written file.
#pragma once

#include <functional>
#include <string>

#include "platform/olap/catalog/directory.h"
#include "platform/olap/catalog/settings.h"
#include "platform/olap/catalog/users.h"
#include "platform/olap/olap_api.h"

namespace olap {

// The edit returns a status; anything but OLAP_OK leaves the file as it was.
using UsersEdit = std::function<OlapStatus(UsersFile& users, std::string& message)>;
using SettingsEdit = std::function<void(CatalogSettingsFile& settings)>;

// A catalog without users.ini starts an empty one.
OlapStatus UpdateUsers(CatalogDirectory& directory, const UsersEdit& edit, std::string& message);
OlapStatus UpdateCatalogSettings(CatalogDirectory& directory, const SettingsEdit& edit,
                                 std::string& message);

}  // namespace olap
