// The changes an administrator makes to a catalog. Each returns OLAP_OK or a
// status of the client API with a message that names the catalog, the name
// or the file at fault. Names follow the rules of names.h, so that
// nothing is written that the client API would refuse.
#pragma once

#include <string>
#include <string_view>

#include "platform/olap/catalog/users.h"
#include "platform/olap/olap_api.h"

namespace olap {

// Makes an empty catalog in `folder`, which must be empty or not exist yet
// (it is made then, with any missing parent folders).
OlapStatus CreateCatalog(const std::string& folder, std::string& message);

// Copies the outline file in as database `database` of `application`,
// making their folders as needed and replacing an outline already there. The
// file is checked first; an invalid one is refused with the reader's message.
OlapStatus AddDatabase(const std::string& catalog, std::string_view application,
                       std::string_view database, const std::string& outline_file,
                       std::string& message);

// Stores the hash of the password; a new user is added, an existing one gets
// the new password. An empty password is refused.
OlapStatus SetUserPassword(const std::string& catalog, std::string_view user,
                           std::string_view password, std::string& message);

OlapStatus SetUserMustChange(const std::string& catalog, std::string_view user, MustChange value,
                             std::string& message);

// `applications`: "*" for every application, or a comma-separated list
// (empty: none). Replaces what the user was granted before.
OlapStatus GrantApplications(const std::string& catalog, std::string_view user,
                             std::string_view applications, std::string& message);

OlapStatus SetConnections(const std::string& catalog, bool enabled, std::string& message);

}  // namespace olap
