// The changes an administrator makes to the users of a catalog. Each returns
// OLAP_OK or a status of the client API with a message that names the
// catalog and the user or application at fault; a refused change leaves
// users.ini as it was. Names follow the rules of names.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/catalog/users.h"
#include "platform/olap/olap_api.h"

namespace olap {

// Adds the user with the hash of the password. A user of that name (letter
// case aside) is refused with OLAP_STATUS_ALREADY_EXISTS, and keeps the
// password: a new one is given with ChangeUserPassword. An empty password
// is refused.
OlapStatus AddUser(const std::string& catalog, std::string_view user, std::string_view password,
                   std::string& message);

// Whether the user is in the catalog, so that a password is never asked for
// a user who is not.
OlapStatus CheckUserExists(const std::string& catalog, std::string_view user, std::string& message);

// Whether the user is not in the catalog yet (OLAP_STATUS_ALREADY_EXISTS
// when it is), so that a password is never asked for a user who cannot be
// added.
OlapStatus CheckUserIsNew(const std::string& catalog, std::string_view user, std::string& message);

// A new password for an existing user, who then need not change it at the
// next login.
OlapStatus ChangeUserPassword(const std::string& catalog, std::string_view user,
                              std::string_view password, std::string& message);

OlapStatus SetUserMustChange(const std::string& catalog, std::string_view user, MustChange value,
                             std::string& message);

// `applications`: "*" for every application, or a comma-separated list,
// added to what the user was granted before. `warnings` gets a line for each
// named application that the catalog does not hold (granted all the same, for
// when it is added), and one when the user may see every application already.
OlapStatus GrantApplications(const std::string& catalog, std::string_view user,
                             std::string_view applications, std::vector<std::string>& warnings,
                             std::string& message);

// Takes the named applications away ("*": every grant). `warnings` gets a
// line for each one the user was not granted. A user granted every
// application (*) loses none by name: that is refused.
OlapStatus RevokeApplications(const std::string& catalog, std::string_view user,
                              std::string_view applications, std::vector<std::string>& warnings,
                              std::string& message);

OlapStatus RemoveUser(const std::string& catalog, std::string_view user, std::string& message);

}  // namespace olap
