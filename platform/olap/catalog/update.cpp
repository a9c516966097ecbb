/*
 * Runs a change of a catalog file as one sequence: take the update lock, read the file, let the
 * caller's edit alter the parsed copy, write the whole text back. The lock must come before the
 * read, or an edit based on an older reading could undo another process's change. A failing step
 * ends the sequence, and the write comes last.
 */
#include "platform/olap/catalog/update.h"

#include "platform/desktop/atomic_file.h"
#include "platform/olap/catalog/access.h"

namespace olap {
namespace {

OlapStatus WriteBack(const CatalogDirectory& directory, const char* name,
                     const std::string& content, std::string& message) {
  std::string error = desktop::WriteFileAtomically(directory.fd(), directory.path(), name, content,
                                                   directory.FileMode());
  if (error.empty()) return OLAP_OK;
  message = std::move(error);
  return OLAP_STATUS_WRITE_FAILED;
}

}  // namespace

OlapStatus UpdateUsers(CatalogDirectory& directory, const UsersEdit& edit, std::string& message) {
  if (OlapStatus status = directory.LockForUpdate(message)) return status;
  std::optional<UsersFile> users;
  OlapStatus status = ReadUsers(directory, users, message);
  // A missing users.ini is a normal start: parsing empty text gives a file without users for the
  // edit to fill.
  if (status == OLAP_STATUS_NOT_FOUND) {
    std::string ignored;
    users = UsersFile::Parse("", ignored);
  } else if (status != OLAP_OK) {
    return status;
  }
  if (OlapStatus refused = edit(*users, message)) return refused;
  return WriteBack(directory, "users.ini", users->Format(), message);
}

OlapStatus UpdateCatalogSettings(CatalogDirectory& directory, const SettingsEdit& edit,
                                 std::string& message) {
  if (OlapStatus status = directory.LockForUpdate(message)) return status;
  std::optional<CatalogSettingsFile> settings;
  if (OlapStatus status = ReadCatalogSettings(directory, settings, message)) return status;
  // This edit returns nothing and so cannot refuse; the write always follows it.
  edit(*settings);
  return WriteBack(directory, "catalog.ini", settings->Format(), message);
}

}  // namespace olap
