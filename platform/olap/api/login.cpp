// Server logins and what a login context offers: the active application and
// database, the listings, and the copy of a database's outline. A server is a
// catalog folder on this machine (api/client_settings.h); every call reads the
// catalog afresh and reaches into it only through CatalogDirectory.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/desktop/atomic_file.h"
#include "platform/olap/api/client_settings.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/registry.h"
#include "platform/olap/catalog/access.h"
#include "platform/olap/catalog/names.h"
#include "platform/olap/catalog/password_hash.h"
#include "platform/olap/catalog/update.h"
#include "platform/olap/outline/text_rules.h"

using olap::Fail;
using olap::Quoted;
using olap::Registry;

namespace {

constexpr int16_t kMaxListedItems = 32767;

void SetAccess(int16_t* access) {
  if (access != nullptr) *access = 0;
}

// What a login names, and what it found once the credentials were checked.
struct LoginAttempt {
  const char* function;
  std::string server;
  std::string user;
  std::string catalog_path;
  olap::LoadedCatalog catalog;
  olap::CatalogUser account;

  OlapStatus Refuse(OlapStatus status, const std::string& why) const {
    return Fail(status, std::string(function) + ": server " + Quoted(server) + ": " + why);
  }
};

// Finds the server's catalog, checks that it takes connections and that the
// password is the user's. A wrong password and an unknown user are refused
// alike, after the same amount of work.
OlapStatus CheckCredentials(LoginAttempt& attempt, OlapHandle instance, const char* password) {
  if (!Registry::Get().InstanceAlive(instance)) {
    return Fail(OLAP_STATUS_BAD_HANDLE,
                std::string(attempt.function) + ": unknown or terminated instance");
  }
  std::string message;
  if (!olap::FindServerCatalog(attempt.server, attempt.catalog_path, message)) {
    return Fail(OLAP_STATUS_UNKNOWN_SERVER, std::string(attempt.function) + ": " + message);
  }
  if (OlapStatus status = olap::LoadCatalog(attempt.catalog_path, attempt.catalog, message)) {
    return attempt.Refuse(status, message);
  }
  if (!attempt.catalog.settings->ConnectionsEnabled()) {
    return attempt.Refuse(OLAP_STATUS_CONNECTIONS_DISABLED,
                          "connections are disabled (catalog.ini of " + attempt.catalog_path + ")");
  }
  std::optional<olap::CatalogUser> account;
  if (!olap::CheckUserName(attempt.user)) account = attempt.catalog.users->Find(attempt.user);
  const bool matches = account && !account->password_hash.empty() &&
                       olap::PasswordMatches(account->password_hash, password);
  if (!account || account->password_hash.empty()) olap::CheckAgainstNoOne(password);
  if (!matches) return attempt.Refuse(OLAP_STATUS_INVALID_LOGIN, "invalid user name or password");
  attempt.account = std::move(*account);
  return OLAP_OK;
}

OlapStatus CheckPasswordCurrent(const LoginAttempt& attempt) {
  switch (attempt.account.must_change) {
    case olap::MustChange::kExpired:
      return attempt.Refuse(
          OLAP_STATUS_PASSWORD_EXPIRED,
          "the password of user " + Quoted(attempt.user) + " has expired and must be changed");
    case olap::MustChange::kFirstLogin:
      return attempt.Refuse(
          OLAP_STATUS_PASSWORD_CHANGE_REQUIRED,
          "user " + Quoted(attempt.user) + " must change the password at the first login");
    case olap::MustChange::kNo:
      break;
  }
  return OLAP_OK;
}

// Whether the user may see the application. Checked before the application
// is looked for, so that a user cannot learn which hidden applications exist.
OlapStatus CheckVisible(const olap::CatalogUser& account, std::string_view application,
                        std::string& message) {
  if (auto refused = olap::CheckObjectName(application, "application")) {
    message = *refused;
    return OLAP_STATUS_INVALID_ARGUMENT;
  }
  if (!account.MaySee(application)) {
    message =
        "user " + Quoted(account.name) + " may not see the application " + Quoted(application);
    return OLAP_STATUS_ACCESS_DENIED;
  }
  return OLAP_OK;
}

// Checks that the user may see the application and that it (and the
// database, when one is named) exists. Empty names ask for nothing.
OlapStatus CheckActivation(const olap::LoadedCatalog& catalog, const olap::CatalogUser& account,
                           std::string_view application, std::string_view database,
                           std::string& message) {
  if (application.empty()) {
    if (database.empty()) return OLAP_OK;
    message = "a database (" + Quoted(database) + ") was named without its application";
    return OLAP_STATUS_INVALID_ARGUMENT;
  }
  if (OlapStatus status = CheckVisible(account, application, message)) return status;
  desktop::FileDescriptor folder;
  return database.empty() ? catalog.directory.OpenApplication(application, folder, message)
                          : catalog.directory.OpenDatabase(application, database, folder, message);
}

OlapHandle AddLoginContext(OlapHandle instance, const LoginAttempt& attempt) {
  olap::Context context;
  context.instance = instance;
  context.kind = olap::ContextKind::kLogin;
  context.server = attempt.server;
  context.catalog_path = attempt.catalog_path;
  context.user = attempt.user;
  return Registry::Get().AddContext(std::move(context));
}

// A live login context, or a failure naming the function.
OlapStatus FindLogin(const char* function, OlapHandle handle, olap::Context*& context) {
  context = Registry::Get().FindContext(handle);
  if (context == nullptr) {
    return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": unknown or closed context");
  }
  if (context->kind != olap::ContextKind::kLogin) {
    return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": not a login context");
  }
  return OLAP_OK;
}

// The catalog and the user's account as they are now, for a call on a login
// context. A user who has left the catalog since the login sees nothing.
OlapStatus LoadForContext(const char* function, const olap::Context& context,
                          olap::LoadedCatalog& catalog, olap::CatalogUser& account) {
  const std::string where = std::string(function) + ": server " + Quoted(context.server) + ": ";
  std::string message;
  if (OlapStatus status = olap::LoadCatalog(context.catalog_path, catalog, message)) {
    return Fail(status, where + message);
  }
  std::optional<olap::CatalogUser> found = catalog.users->Find(context.user);
  if (!found) {
    return Fail(OLAP_STATUS_ACCESS_DENIED,
                where + "user " + Quoted(context.user) + " is no longer in the catalog");
  }
  account = std::move(*found);
  return OLAP_OK;
}

OlapStatus StartList(const char* function, olap::Context& context, int16_t type,
                     std::vector<std::string> items, int16_t* count) {
  if (items.size() > static_cast<size_t>(kMaxListedItems)) {
    return Fail(OLAP_STATUS_CATALOG_ERROR,
                std::string(function) + ": server " + Quoted(context.server) + " holds " +
                    std::to_string(items.size()) + " entries, more than a listing can count (" +
                    std::to_string(kMaxListedItems) + ")");
  }
  *count = static_cast<int16_t>(items.size());
  context.items = olap::ItemList{type, std::move(items), 0};
  return OLAP_OK;
}

// A fixed-width item: the names at their offsets, NUL-padded.
std::string Item(std::initializer_list<std::string_view> names) {
  std::string item(names.size() * OLAP_APPLICATION_NAME_SIZE, '\0');
  size_t offset = 0;
  for (std::string_view name : names) {
    name.copy(item.data() + offset, OLAP_APPLICATION_NAME_SIZE - 1);
    offset += OLAP_APPLICATION_NAME_SIZE;
  }
  return item;
}

bool WriteField(std::string_view text, char* field, int16_t size) {
  if (static_cast<size_t>(size) <= text.size()) return false;
  text.copy(field, text.size());
  field[text.size()] = '\0';
  return true;
}

// Copies the outline into `local_path` through a temporary file beside it.
OlapStatus CopyOutline(const char* function, int outline, const std::string& outline_label,
                       const std::string& local_path) {
  const size_t slash = local_path.rfind('/');
  const std::string folder_path = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : local_path.substr(0, slash);
  const std::string name = slash == std::string::npos ? local_path : local_path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT,
                std::string(function) + ": " + Quoted(local_path) + " does not name a file");
  }
  desktop::FileDescriptor folder(open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    const int error_number = errno;
    const std::string why = error_number == ENOENT ? "does not exist" : std::strerror(error_number);
    return Fail(OLAP_STATUS_WRITE_FAILED, std::string(function) + ": cannot write " + local_path +
                                              ": the folder " + folder_path + ": " + why);
  }
  desktop::AtomicFileWriter writer(folder.get(), folder_path, name, olap::kCatalogFileMode);
  writer.CopyFrom(outline, outline_label);
  if (!writer.Commit()) {
    return Fail(OLAP_STATUS_WRITE_FAILED, std::string(function) + ": " + writer.Error());
  }
  return OLAP_OK;
}

}  // namespace

extern "C" {

OlapStatus OlapLogin(OlapHandle instance, const char* server, const char* user,
                     const char* password, int16_t* access, OlapHandle* context) {
  OLAP_FAULT_POINT();
  SetAccess(access);
  if (context == nullptr)
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapLogin: no context variable");
  *context = 0;
  if (server == nullptr || user == nullptr || password == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapLogin: no server, user or password given");
  }
  LoginAttempt attempt{__func__, server, user, {}, {}, {}};
  if (OlapStatus status = CheckCredentials(attempt, instance, password)) return status;
  if (OlapStatus status = CheckPasswordCurrent(attempt)) return status;
  *context = AddLoginContext(instance, attempt);
  return OLAP_OK;
}

OlapStatus OlapLoginSetPassword(OlapHandle instance, const char* server, const char* user,
                                const char* password, const char* newPassword, int16_t* access,
                                OlapHandle* context) {
  OLAP_FAULT_POINT();
  SetAccess(access);
  if (context == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapLoginSetPassword: no context variable");
  }
  *context = 0;
  if (server == nullptr || user == nullptr || password == nullptr || newPassword == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT,
                "OlapLoginSetPassword: no server, user, password or new password given");
  }
  LoginAttempt attempt{__func__, server, user, {}, {}, {}};
  if (OlapStatus status = CheckCredentials(attempt, instance, password)) return status;
  if (const std::optional<std::string> problem = olap::NewPasswordProblem(newPassword)) {
    return attempt.Refuse(OLAP_STATUS_INVALID_ARGUMENT, "the new password" + *problem);
  }
  std::optional<std::string> hash = olap::HashPassword(newPassword);
  if (!hash) return attempt.Refuse(OLAP_STATUS_CATALOG_ERROR, "the new password cannot be hashed");
  std::string message;
  OlapStatus status = olap::UpdateUsers(
      attempt.catalog.directory,
      [&](olap::UsersFile& users, std::string& why) -> OlapStatus {
        // Checked again under the lock: the user may have gone meanwhile.
        if (!users.Find(attempt.user)) {
          why = "user " + Quoted(attempt.user) + " is no longer in the catalog";
          return OLAP_STATUS_INVALID_LOGIN;
        }
        users.SetPasswordHash(attempt.user, *hash);
        users.SetMustChange(attempt.user, olap::MustChange::kNo);
        return OLAP_OK;
      },
      message);
  if (status != OLAP_OK) return attempt.Refuse(status, message);
  *context = AddLoginContext(instance, attempt);
  return OLAP_OK;
}

OlapStatus OlapAutoLogin(OlapHandle instance, const char* server, const char* user,
                         const char* password, const char* application, const char* database,
                         int16_t /*options*/, int16_t* access, OlapHandle* context) {
  OLAP_FAULT_POINT();
  SetAccess(access);
  if (context == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapAutoLogin: no context variable");
  }
  *context = 0;
  if (server == nullptr || user == nullptr || password == nullptr || application == nullptr ||
      database == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT,
                "OlapAutoLogin: no server, user, password, application or database given");
  }
  LoginAttempt attempt{__func__, server, user, {}, {}, {}};
  if (OlapStatus status = CheckCredentials(attempt, instance, password)) return status;
  if (OlapStatus status = CheckPasswordCurrent(attempt)) return status;
  std::string message;
  if (OlapStatus status =
          CheckActivation(attempt.catalog, attempt.account, application, database, message)) {
    return attempt.Refuse(status, message);
  }
  *context = AddLoginContext(instance, attempt);
  olap::Context* made = Registry::Get().FindContext(*context);
  made->active_application = application;
  made->active_database = database;
  return OLAP_OK;
}

OlapStatus OlapLogout(OlapHandle context) {
  OLAP_FAULT_POINT();
  olap::Context* found = nullptr;
  if (OlapStatus status = FindLogin(__func__, context, found)) return status;
  found->alive = false;
  found->items = olap::ItemList{};
  return OLAP_OK;
}

OlapStatus OlapGetActive(OlapHandle context, char* application, int16_t applicationSize,
                         char* database, int16_t databaseSize, int16_t* access) {
  OLAP_FAULT_POINT();
  SetAccess(access);
  olap::Context* found = nullptr;
  if (OlapStatus status = FindLogin(__func__, context, found)) return status;
  if (application == nullptr || database == nullptr || applicationSize <= 0 || databaseSize <= 0) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapGetActive: no application or database buffer");
  }
  if (!WriteField(found->active_application, application, applicationSize) ||
      !WriteField(found->active_database, database, databaseSize)) {
    application[0] = '\0';
    database[0] = '\0';
    return Fail(OLAP_STATUS_BUFFER_TOO_SMALL,
                "OlapGetActive: the active application or database name does not fit its buffer");
  }
  return OLAP_OK;
}

OlapStatus OlapSetActive(OlapHandle context, const char* application, const char* database,
                         int16_t* access) {
  OLAP_FAULT_POINT();
  SetAccess(access);
  olap::Context* found = nullptr;
  if (OlapStatus status = FindLogin(__func__, context, found)) return status;
  if (application == nullptr || database == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapSetActive: no application or database given");
  }
  if (*application != '\0' || *database != '\0') {
    olap::LoadedCatalog catalog;
    olap::CatalogUser account;
    if (OlapStatus status = LoadForContext(__func__, *found, catalog, account)) return status;
    std::string message;
    if (OlapStatus status = CheckActivation(catalog, account, application, database, message)) {
      return Fail(status, "OlapSetActive: server " + Quoted(found->server) + ": " + message);
    }
  }
  found->active_application = application;
  found->active_database = database;
  return OLAP_OK;
}

OlapStatus OlapListApplications(OlapHandle context, int16_t* count) {
  OLAP_FAULT_POINT();
  if (count == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapListApplications: no count variable");
  }
  *count = 0;
  olap::Context* found = nullptr;
  if (OlapStatus status = FindLogin(__func__, context, found)) return status;
  found->items = olap::ItemList{OLAP_ITEM_APPLICATION, {}, 0};
  olap::LoadedCatalog catalog;
  olap::CatalogUser account;
  if (OlapStatus status = LoadForContext(__func__, *found, catalog, account)) return status;
  std::vector<std::string> names;
  std::string message;
  if (OlapStatus status = olap::CatalogDirectory::ListFolders(
          catalog.directory.fd(), "the catalog " + catalog.directory.path(), names, message)) {
    return Fail(status, "OlapListApplications: " + message);
  }
  std::vector<std::string> items;
  for (const std::string& name : names) {
    if (account.MaySee(name)) items.push_back(Item({name}));
  }
  return StartList(__func__, *found, OLAP_ITEM_APPLICATION, std::move(items), count);
}

OlapStatus OlapListDatabases(OlapHandle context, const char* application, int16_t* count) {
  OLAP_FAULT_POINT();
  if (count == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapListDatabases: no count variable");
  }
  *count = 0;
  olap::Context* found = nullptr;
  if (OlapStatus status = FindLogin(__func__, context, found)) return status;
  found->items = olap::ItemList{OLAP_ITEM_DATABASE, {}, 0};
  if (application == nullptr) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapListDatabases: no application given");
  }
  olap::LoadedCatalog catalog;
  olap::CatalogUser account;
  if (OlapStatus status = LoadForContext(__func__, *found, catalog, account)) return status;
  const std::string where = "OlapListDatabases: server " + Quoted(found->server) + ": ";
  std::string message;
  desktop::FileDescriptor folder;
  if (OlapStatus status = CheckVisible(account, application, message)) {
    return Fail(status, where + message);
  }
  if (OlapStatus status = catalog.directory.OpenApplication(application, folder, message)) {
    return Fail(status, where + message);
  }
  std::vector<std::string> names;
  if (OlapStatus status = olap::CatalogDirectory::ListFolders(
          folder.get(), "the application " + Quoted(application), names, message)) {
    return Fail(status, where + message);
  }
  std::vector<std::string> items;
  for (const std::string& name : names) items.push_back(Item({application, name}));
  return StartList(__func__, *found, OLAP_ITEM_DATABASE, std::move(items), count);
}

OlapStatus OlapGetObject(OlapHandle context, int16_t objectType, const char* application,
                         const char* database, const char* objectName, const char* localPath,
                         int16_t /*lock*/) {
  OLAP_FAULT_POINT();
  olap::Context* found = nullptr;
  if (OlapStatus status = FindLogin(__func__, context, found)) return status;
  if (application == nullptr || database == nullptr || objectName == nullptr ||
      localPath == nullptr || *localPath == '\0') {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT,
                "OlapGetObject: no application, database, object name or local path given");
  }
  if (objectType != OLAP_OBJECT_OUTLINE) {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, "OlapGetObject: object type " +
                                                  std::to_string(objectType) +
                                                  " is not served; only outlines (1) are");
  }
  const std::string where = "OlapGetObject: server " + Quoted(found->server) + ": ";
  if (*application == '\0' || *database == '\0') {
    return Fail(OLAP_STATUS_INVALID_ARGUMENT, where + "no application or database named");
  }
  if (std::strcmp(objectName, database) != 0) {
    return Fail(OLAP_STATUS_NOT_FOUND, where + "the database " + Quoted(database) +
                                           " holds no outline named " + Quoted(objectName) +
                                           "; its outline bears the database's name");
  }
  olap::LoadedCatalog catalog;
  olap::CatalogUser account;
  if (OlapStatus status = LoadForContext(__func__, *found, catalog, account)) return status;
  std::string message;
  if (OlapStatus status = CheckVisible(account, application, message)) {
    return Fail(status, where + message);
  }
  desktop::FileDescriptor outline;
  if (OlapStatus status = catalog.directory.OpenOutline(application, database, outline, message)) {
    return Fail(status, where + message);
  }
  const std::string label =
      catalog.directory.path() + "/" + application + "/" + database + "/" + database + ".otl";
  return CopyOutline(__func__, outline.get(), label, localPath);
}
}
