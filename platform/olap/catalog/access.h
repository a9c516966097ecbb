// A catalog as one call of the client API sees it: its folder, catalog.ini
// and users.ini, read afresh for every call, so that a change made by the
// administrator (a revoked grant, disabled connections) counts at once.
#pragma once

#include <optional>
#include <string>

#include "platform/olap/catalog/directory.h"
#include "platform/olap/catalog/settings.h"
#include "platform/olap/catalog/users.h"
#include "platform/olap/olap_api.h"

namespace olap {

struct LoadedCatalog {
  CatalogDirectory directory;
  std::optional<CatalogSettingsFile> settings;
  std::optional<UsersFile> users;
};

// Opens the catalog and reads both files. OLAP_STATUS_CATALOG_ERROR, with a
// message naming the file and line, when either is missing or broken.
OlapStatus LoadCatalog(const std::string& path, LoadedCatalog& catalog, std::string& message);

// Reads one of the two files of an open catalog; a missing users.ini gives
// OLAP_STATUS_NOT_FOUND, so that the administration command can start one.
OlapStatus ReadCatalogSettings(const CatalogDirectory& directory,
                               std::optional<CatalogSettingsFile>& settings, std::string& message);
OlapStatus ReadUsers(const CatalogDirectory& directory, std::optional<UsersFile>& users,
                     std::string& message);

}  // namespace olap
