/*
 * Opens a catalog folder and reads its settings and users, turning a failure into a status and a
 * message. One template reads and parses both files, with the parser chosen by the type of the
 * caller's optional. Loading goes folder, settings, users, and stops at the first failure.
 */
#include "platform/olap/catalog/access.h"

namespace olap {
namespace {

template <typename File>
OlapStatus ReadCatalogFile(const CatalogDirectory& directory, const char* name,
                           std::optional<File>& file, std::string& message) {
  std::string content;
  if (OlapStatus status = directory.ReadFile(name, content, message)) return status;
  std::string error;
  file = File::Parse(content, error);
  // An empty optional means the parse failed; its error gets the file's path in front.
  if (!file) {
    message = directory.path() + "/" + name + ": " + error;
    return OLAP_STATUS_CATALOG_ERROR;
  }
  return OLAP_OK;
}

}  // namespace

OlapStatus ReadCatalogSettings(const CatalogDirectory& directory,
                               std::optional<CatalogSettingsFile>& settings, std::string& message) {
  OlapStatus status = ReadCatalogFile(directory, "catalog.ini", settings, message);
  // Without catalog.ini the folder is no usable catalog, so only the status changes here and the
  // message from the read is kept.
  return status == OLAP_STATUS_NOT_FOUND ? OLAP_STATUS_CATALOG_ERROR : status;
}

OlapStatus ReadUsers(const CatalogDirectory& directory, std::optional<UsersFile>& users,
                     std::string& message) {
  return ReadCatalogFile(directory, "users.ini", users, message);
}

OlapStatus LoadCatalog(const std::string& path, LoadedCatalog& catalog, std::string& message) {
  if (OlapStatus status = catalog.directory.Open(path, message)) return status;
  if (OlapStatus status = ReadCatalogSettings(catalog.directory, catalog.settings, message)) {
    return status;
  }
  OlapStatus status = ReadUsers(catalog.directory, catalog.users, message);
  return status == OLAP_STATUS_NOT_FOUND ? OLAP_STATUS_CATALOG_ERROR : status;
}

}  // namespace olap
