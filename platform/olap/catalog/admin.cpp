#include "platform/olap/catalog/admin.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/desktop/atomic_file.h"
#include "platform/olap/catalog/directory.h"
#include "platform/olap/catalog/names.h"
#include "platform/olap/catalog/password_hash.h"
#include "platform/olap/catalog/settings.h"
#include "platform/olap/catalog/update.h"
#include "platform/olap/outline/loader.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {
namespace {

constexpr unsigned kFolderMode = 0755;

OlapStatus Refuse(OlapStatus status, std::string why, std::string& message) {
  message = std::move(why);
  return status;
}

bool IsEmptyFolder(int folder) {
  const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
  if (listing == nullptr) {
    if (copy >= 0) ::close(copy);
    return false;
  }
  bool empty = true;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") empty = false;
  }
  closedir(listing);
  return empty;
}

// The folder `name` below `parent`, made when missing; never a link.
OlapStatus MakeFolder(int parent, const std::string& name, const std::string& label,
                      std::string& message) {
  if (mkdirat(parent, name.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    const int error_number = errno;
    return Refuse(OLAP_STATUS_WRITE_FAILED,
                  "cannot make the folder " + label + ": " + std::strerror(error_number), message);
  }
  return OLAP_OK;
}

OlapStatus CheckUser(std::string_view user, std::string& message) {
  if (auto refused = CheckUserName(user))
    return Refuse(OLAP_STATUS_INVALID_ARGUMENT, *refused, message);
  return OLAP_OK;
}

OlapStatus EditUser(const std::string& catalog, std::string_view user,
                    const std::function<bool(UsersFile&)>& edit, std::string& message) {
  if (OlapStatus status = CheckUser(user, message)) return status;
  CatalogDirectory directory;
  if (OlapStatus status = directory.Open(catalog, message)) return status;
  return UpdateUsers(
      directory,
      [&](UsersFile& users, std::string& why) -> OlapStatus {
        if (edit(users)) return OLAP_OK;
        why = "there is no user " + Quoted(user) + " in the catalog " + catalog;
        return OLAP_STATUS_NOT_FOUND;
      },
      message);
}

}  // namespace

OlapStatus CreateCatalog(const std::string& folder, std::string& message) {
  std::error_code error_code;
  std::filesystem::create_directories(folder, error_code);
  if (error_code && error_code != std::errc::file_exists) {
    return Refuse(OLAP_STATUS_WRITE_FAILED,
                  "cannot make the folder " + folder + ": " + error_code.message(), message);
  }
  desktop::FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.valid()) {
    const int error_number = errno;
    return Refuse(OLAP_STATUS_WRITE_FAILED,
                  error_number == ENOTDIR
                      ? folder + " exists and is not a folder"
                      : "cannot open the folder " + folder + ": " + std::strerror(error_number),
                  message);
  }
  if (!IsEmptyFolder(opened.get())) {
    return Refuse(OLAP_STATUS_INVALID_ARGUMENT,
                  folder + " exists and is not empty; a catalog is made only in an empty folder",
                  message);
  }
  std::string ignored;
  std::optional<CatalogSettingsFile> settings = CatalogSettingsFile::Parse("", ignored);
  settings->SetConnectionsEnabled(true);
  // users.ini first: catalog.ini is what makes the folder a catalog, so a
  // failure in between leaves no catalog without its users.
  for (const auto& [name, content] : {std::pair<const char*, std::string>{"users.ini", ""},
                                      {"catalog.ini", settings->Format()}}) {
    std::string error = desktop::ReplaceFile(opened.get(), folder, name, content, kCatalogFileMode);
    if (!error.empty()) return Refuse(OLAP_STATUS_WRITE_FAILED, error, message);
  }
  return OLAP_OK;
}

OlapStatus AddDatabase(const std::string& catalog, std::string_view application,
                       std::string_view database, const std::string& outline_file,
                       std::string& message) {
  for (const auto& [name, what] :
       {std::pair{application, "application"}, std::pair{database, "database"}}) {
    if (auto refused = CheckObjectName(name, what)) {
      return Refuse(OLAP_STATUS_INVALID_ARGUMENT, *refused, message);
    }
  }
  CatalogDirectory directory;
  if (OlapStatus status = directory.Open(catalog, message)) return status;
  std::string invalid;
  if (!ValidateOutlineFile(outline_file, invalid)) {
    return Refuse(OLAP_STATUS_OUTLINE_INVALID, invalid, message);
  }
  desktop::FileDescriptor source(open(outline_file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source.valid()) {
    const int error_number = errno;
    return Refuse(OLAP_STATUS_OUTLINE_UNREADABLE,
                  "cannot read " + outline_file + ": " + std::strerror(error_number), message);
  }
  const std::string application_name(application);
  const std::string database_name(database);
  const std::string application_label = catalog + "/" + application_name;
  if (OlapStatus status =
          MakeFolder(directory.fd(), application_name, application_label, message)) {
    return status;
  }
  desktop::FileDescriptor application_folder;
  if (OlapStatus status = directory.OpenApplication(application, application_folder, message)) {
    return status;
  }
  const std::string database_label = application_label + "/" + database_name;
  if (OlapStatus status =
          MakeFolder(application_folder.get(), database_name, database_label, message)) {
    return status;
  }
  desktop::FileDescriptor database_folder;
  if (OlapStatus status = directory.OpenDatabase(application, database, database_folder, message)) {
    return status;
  }
  desktop::AtomicFileWriter writer(database_folder.get(), database_label, database_name + ".otl",
                                   kCatalogFileMode);
  writer.CopyFrom(source.get(), outline_file);
  if (!writer.Commit()) return Refuse(OLAP_STATUS_WRITE_FAILED, writer.Error(), message);
  return OLAP_OK;
}

OlapStatus SetUserPassword(const std::string& catalog, std::string_view user,
                           std::string_view password, std::string& message) {
  if (OlapStatus status = CheckUser(user, message)) return status;
  if (const std::optional<std::string> problem = NewPasswordProblem(password)) {
    return Refuse(OLAP_STATUS_INVALID_ARGUMENT, "the password" + *problem, message);
  }
  std::optional<std::string> hash = HashPassword(password);
  if (!hash) return Refuse(OLAP_STATUS_CATALOG_ERROR, "the password cannot be hashed", message);
  return EditUser(
      catalog, user,
      [&](UsersFile& users) {
        users.SetPasswordHash(user, *hash);
        return true;
      },
      message);
}

OlapStatus SetUserMustChange(const std::string& catalog, std::string_view user, MustChange value,
                             std::string& message) {
  return EditUser(
      catalog, user, [&](UsersFile& users) { return users.SetMustChange(user, value); }, message);
}

OlapStatus GrantApplications(const std::string& catalog, std::string_view user,
                             std::string_view applications, std::string& message) {
  const std::vector<std::string> names = SplitApplicationList(applications);
  const bool everything = names.size() == 1 && names.front() == "*";
  if (!everything) {
    for (const std::string& name : names) {
      if (auto refused = CheckObjectName(name, "application")) {
        return Refuse(OLAP_STATUS_INVALID_ARGUMENT, *refused, message);
      }
    }
  }
  return EditUser(
      catalog, user, [&](UsersFile& users) { return users.SetApplications(user, applications); },
      message);
}

OlapStatus SetConnections(const std::string& catalog, bool enabled, std::string& message) {
  CatalogDirectory directory;
  if (OlapStatus status = directory.Open(catalog, message)) return status;
  return UpdateCatalogSettings(
      directory, [&](CatalogSettingsFile& settings) { settings.SetConnectionsEnabled(enabled); },
      message);
}

}  // namespace olap
