// What the calls on a login context share: finding the context, the catalog
// and the user's account as they are at the time of the call, and the checks
// of what the user may see. A server is a catalog folder on this machine
// (api/client_settings.h); every call reads the catalog afresh and reaches
// into it only through CatalogDirectory.
#pragma once

#include <string>
#include <string_view>

#include "platform/olap/api/registry.h"
#include "platform/olap/catalog/access.h"
#include "platform/olap/olap_api.h"

namespace olap {

// Access levels are not kept: every call that reports one reports 0.
inline void SetAccess(int16_t* access) {
  if (access != nullptr) *access = 0;
}

OlapHandle AddLoginContext(OlapHandle instance, const std::string& server,
                           const std::string& catalog_path, const std::string& user);

// A live login context, or a failure naming the function.
OlapStatus FindLogin(const char* function, OlapHandle handle, Context*& context);

// The catalog and the user's account as they are now, for a call on a login
// context. A user who has left the catalog since the login sees nothing.
OlapStatus LoadForContext(const char* function, const Context& context, LoadedCatalog& catalog,
                          CatalogUser& account);

// Whether the user may see the application. Checked before the application
// is looked for, so that a user cannot learn which hidden applications exist.
OlapStatus CheckVisible(const CatalogUser& account, std::string_view application,
                        std::string& message);

// Checks that the user may see the application and that it (and the
// database, when one is named) exists. Empty names ask for nothing.
OlapStatus CheckActivation(const LoadedCatalog& catalog, const CatalogUser& account,
                           std::string_view application, std::string_view database,
                           std::string& message);

}  // namespace olap
