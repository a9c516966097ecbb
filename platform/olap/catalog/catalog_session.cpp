/*
 * Checks a login against a catalog folder and then answers requests for application lists,
 * database lists and outline files on that user's behalf. Open reads the catalog once and uses
 * that copy for the credentials, the password change or expiry check, and the optional activation;
 * a session is made only when all of them pass. The session keeps just the path and the user name,
 * so later work starts at Load, which reads catalog and account again, and an application's folder
 * is opened only after CheckVisible has agreed. OLAP_OK counts as false in the conditions, so the
 * first failing step returns its status with the message it wrote.
 */
#include "platform/olap/catalog/catalog_session.h"

#include "platform/olap/catalog/names.h"
#include "platform/olap/catalog/password_hash.h"
#include "platform/olap/catalog/update.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {
namespace {

// The connections setting is tested before the password, so a closed catalog refuses everyone with
// the same status, whatever they typed. `account` is filled only on success, while `catalog` is
// already loaded when a login is refused.
OlapStatus CheckCredentials(const std::string& catalog_path, const LoginRequest& request,
                            LoadedCatalog& catalog, CatalogUser& account, std::string& message) {
  if (OlapStatus status = LoadCatalog(catalog_path, catalog, message)) return status;
  if (!catalog.settings->ConnectionsEnabled()) {
    message = "connections are disabled (catalog.ini of " + catalog_path + ")";
    return OLAP_STATUS_CONNECTIONS_DISABLED;
  }
  std::optional<CatalogUser> found;
  // A name that breaks the naming rules is not looked up at all; `found` stays empty and the login
  // ends like that of an unknown user, with no hint about the name.
  if (!CheckUserName(request.user)) found = catalog.users->Find(request.user);
  // An account without a stored hash can never log in, not even with an empty password.
  const bool matches = found && !found->password_hash.empty() &&
                       PasswordMatches(found->password_hash, request.password);
  // Runs when there is no hash to compare with. Without it such a refusal would come back sooner,
  // and the time taken would show which names have an account.
  if (!found || found->password_hash.empty()) CheckAgainstNoOne(request.password);
  if (!matches) {
    message = "invalid user name or password";
    return OLAP_STATUS_INVALID_LOGIN;
  }
  account = std::move(*found);
  return OLAP_OK;
}

// Reached only when the login brings no new password. With one, ChangePassword clears the mark
// instead, so a user who must change the password gets in by sending both the old and the new one.
OlapStatus CheckPasswordCurrent(const CatalogUser& account, std::string& message) {
  switch (account.must_change) {
    case MustChange::kExpired:
      message = "the password of user " + Quoted(account.name) + " has expired and must be changed";
      return OLAP_STATUS_PASSWORD_EXPIRED;
    case MustChange::kFirstLogin:
      message = "user " + Quoted(account.name) + " must change the password at the first login";
      return OLAP_STATUS_PASSWORD_CHANGE_REQUIRED;
    case MustChange::kNo:
      break;
  }
  return OLAP_OK;
}

// The rules are checked and the hash computed before UpdateUsers is called, so the slow hashing
// does not hold up others who wait for the catalog's lock.
OlapStatus ChangePassword(LoadedCatalog& catalog, const std::string& user,
                          const std::string& new_password, std::string& message) {
  if (const std::optional<std::string> problem = NewPasswordProblem(new_password)) {
    message = "the new password" + *problem;
    return OLAP_STATUS_INVALID_ARGUMENT;
  }
  std::optional<std::string> hash = HashPassword(new_password);
  if (!hash) {
    message = "the new password cannot be hashed";
    return OLAP_STATUS_CATALOG_ERROR;
  }
  return UpdateUsers(
      catalog.directory,
      [&](UsersFile& users, std::string& why) -> OlapStatus {
        // Checked again under the lock: the user may have gone meanwhile.
        if (!users.Find(user)) {
          why = "user " + Quoted(user) + " is no longer in the catalog";
          return OLAP_STATUS_INVALID_LOGIN;
        }
        // Hash and mark change in the same edit. Clearing the mark separately could leave a user
        // with a new password who is still told to change it.
        users.SetPasswordHash(user, *hash);
        users.SetMustChange(user, MustChange::kNo);
        return OLAP_OK;
      },
      message);
}

// Whether the user may see the application. Checked before the application
// is looked for, so that a user cannot learn which hidden applications exist.
OlapStatus CheckVisible(const CatalogUser& account, std::string_view application,
                        std::string& message) {
  // A malformed name is an invalid argument for every user; only a well-formed one is compared
  // with the grants.
  if (auto refused = CheckObjectName(application, "application")) {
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

// Both names empty means nothing to activate and succeeds. A database alone is refused, an
// application alone must open as an application folder, and both together must open as a database
// folder. The descriptor serves only to prove that the folder can be opened and is not handed on.
OlapStatus CheckActivationIn(const LoadedCatalog& catalog, const CatalogUser& account,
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

}  // namespace

// `session` is left untouched unless every step succeeds. The new password is stored before the
// activation is checked, so a login refused for its application or database has changed the
// password all the same.
OlapStatus CatalogSession::Open(const std::string& catalog_path, const LoginRequest& request,
                                std::unique_ptr<CatalogSession>& session, std::string& message) {
  LoadedCatalog catalog;
  CatalogUser account;
  if (OlapStatus status = CheckCredentials(catalog_path, request, catalog, account, message)) {
    return status;
  }
  if (request.new_password) {
    if (OlapStatus status = ChangePassword(catalog, request.user, *request.new_password, message)) {
      return status;
    }
  } else if (OlapStatus status = CheckPasswordCurrent(account, message)) {
    return status;
  }
  if (request.activate) {
    // Uses the account as read before a password change; that edit touches only the hash and the
    // mark, so the grants looked at here are unaffected by it.
    if (OlapStatus status =
            CheckActivationIn(catalog, account, request.application, request.database, message)) {
      return status;
    }
  }
  // The constructor is private, which std::make_unique could not reach, hence the plain new.
  session.reset(new CatalogSession(catalog_path, request.user));
  return OLAP_OK;
}

// Neither the password nor the connections setting is looked at here: both are questions of the
// login, so disabling connections keeps new logins out but does not end a session already open.
OlapStatus CatalogSession::Load(LoadedCatalog& catalog, CatalogUser& account,
                                std::string& message) const {
  if (OlapStatus status = LoadCatalog(catalog_path_, catalog, message)) return status;
  std::optional<CatalogUser> found = catalog.users->Find(user_);
  if (!found) {
    message = "user " + Quoted(user_) + " is no longer in the catalog";
    return OLAP_STATUS_ACCESS_DENIED;
  }
  account = std::move(*found);
  return OLAP_OK;
}

OlapStatus CatalogSession::CheckActivation(std::string_view application, std::string_view database,
                                           std::string& message) {
  // With no names there is nothing to look up, so the catalog is not read and the call succeeds
  // even if the user has been removed since.
  if (application.empty() && database.empty()) return OLAP_OK;
  LoadedCatalog catalog;
  CatalogUser account;
  if (OlapStatus status = Load(catalog, account, message)) return status;
  return CheckActivationIn(catalog, account, application, database, message);
}

OlapStatus CatalogSession::ListApplications(std::vector<std::string>& names, std::string& message) {
  LoadedCatalog catalog;
  CatalogUser account;
  if (OlapStatus status = Load(catalog, account, message)) return status;
  std::vector<std::string> folders;
  if (OlapStatus status = CatalogDirectory::ListFolders(
          catalog.directory.fd(), "the catalog " + catalog.directory.path(), folders, message)) {
    return status;
  }
  // Folders the user may not see are left out without an error, and the rest are appended to
  // whatever `names` already holds.
  for (std::string& name : folders) {
    if (account.MaySee(name)) names.push_back(std::move(name));
  }
  return OLAP_OK;
}

OlapStatus CatalogSession::ListDatabases(std::string_view application,
                                         std::vector<std::string>& names, std::string& message) {
  LoadedCatalog catalog;
  CatalogUser account;
  if (OlapStatus status = Load(catalog, account, message)) return status;
  if (OlapStatus status = CheckVisible(account, application, message)) return status;
  desktop::FileDescriptor folder;
  if (OlapStatus status = catalog.directory.OpenApplication(application, folder, message)) {
    return status;
  }
  // Grants are given per application, so once the application is visible its databases are listed
  // unfiltered.
  return CatalogDirectory::ListFolders(folder.get(), "the application " + Quoted(application),
                                       names, message);
}

OlapStatus CatalogSession::OpenOutline(std::string_view application, std::string_view database,
                                       desktop::FileDescriptor& file, std::string& label,
                                       std::string& message) const {
  LoadedCatalog catalog;
  CatalogUser account;
  if (OlapStatus status = Load(catalog, account, message)) return status;
  if (OlapStatus status = CheckVisible(account, application, message)) return status;
  if (OlapStatus status = catalog.directory.OpenOutline(application, database, file, message)) {
    return status;
  }
  // For catalog /srv/cat, application Sales and database Basic the label is
  // /srv/cat/Sales/Basic/Basic.otl. It is text only; the file itself has been opened through the
  // catalog directory.
  label = catalog.directory.path() + "/" + std::string(application) + "/" + std::string(database) +
          "/" + std::string(database) + ".otl";
  return OLAP_OK;
}

// The writer is not touched until the outline is open, so a refused request copies nothing. A copy
// that fails has a status of its own, apart from those of the catalog.
OlapStatus CatalogSession::CopyOutline(std::string_view application, std::string_view database,
                                       desktop::AtomicFileWriter& writer, std::string& message) {
  desktop::FileDescriptor file;
  std::string label;
  if (OlapStatus status = OpenOutline(application, database, file, label, message)) return status;
  if (!writer.CopyFrom(file.get(), label)) return OLAP_STATUS_WRITE_FAILED;
  return OLAP_OK;
}

}  // namespace olap
