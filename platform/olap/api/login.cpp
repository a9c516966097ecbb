// Server logins and logouts. A login checks the user's password against the
// catalog's hash; a wrong user name and a wrong password are refused alike.
#include <string>

#include "platform/olap/api/argument_check.h"
#include "platform/olap/api/client_settings.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/login_context.h"
#include "platform/olap/api/registry.h"
#include "platform/olap/catalog/names.h"
#include "platform/olap/catalog/password_hash.h"
#include "platform/olap/catalog/update.h"
#include "platform/olap/outline/text_rules.h"

using olap::Fail;
using olap::NoVariable;
using olap::Quoted;
using olap::Registry;

namespace {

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

}  // namespace

extern "C" {

OlapStatus OlapLogin(OlapHandle instance, const char* server, const char* user,
                     const char* password, int16_t* access, OlapHandle* context) {
  OLAP_FAULT_POINT();
  olap::SetAccess(access);
  if (context == nullptr) return NoVariable(__func__, "context variable");
  *context = 0;
  if (server == nullptr || user == nullptr || password == nullptr) {
    return NoVariable(__func__, "server, user or password given");
  }
  LoginAttempt attempt{__func__, server, user, {}, {}, {}};
  if (OlapStatus status = CheckCredentials(attempt, instance, password)) return status;
  if (OlapStatus status = CheckPasswordCurrent(attempt)) return status;
  *context = olap::AddLoginContext(instance, attempt.server, attempt.catalog_path, attempt.user);
  return OLAP_OK;
}

OlapStatus OlapLoginSetPassword(OlapHandle instance, const char* server, const char* user,
                                const char* password, const char* newPassword, int16_t* access,
                                OlapHandle* context) {
  OLAP_FAULT_POINT();
  olap::SetAccess(access);
  if (context == nullptr) return NoVariable(__func__, "context variable");
  *context = 0;
  if (server == nullptr || user == nullptr || password == nullptr || newPassword == nullptr) {
    return NoVariable(__func__, "server, user, password or new password given");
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
  *context = olap::AddLoginContext(instance, attempt.server, attempt.catalog_path, attempt.user);
  return OLAP_OK;
}

OlapStatus OlapAutoLogin(OlapHandle instance, const char* server, const char* user,
                         const char* password, const char* application, const char* database,
                         int16_t /*options*/, int16_t* access, OlapHandle* context) {
  OLAP_FAULT_POINT();
  olap::SetAccess(access);
  if (context == nullptr) return NoVariable(__func__, "context variable");
  *context = 0;
  if (server == nullptr || user == nullptr || password == nullptr || application == nullptr ||
      database == nullptr) {
    return NoVariable(__func__, "server, user, password, application or database given");
  }
  LoginAttempt attempt{__func__, server, user, {}, {}, {}};
  if (OlapStatus status = CheckCredentials(attempt, instance, password)) return status;
  if (OlapStatus status = CheckPasswordCurrent(attempt)) return status;
  std::string message;
  if (OlapStatus status =
          olap::CheckActivation(attempt.catalog, attempt.account, application, database, message)) {
    return attempt.Refuse(status, message);
  }
  *context = olap::AddLoginContext(instance, attempt.server, attempt.catalog_path, attempt.user);
  olap::Context* made = Registry::Get().FindContext(*context);
  made->active_application = application;
  made->active_database = database;
  return OLAP_OK;
}

OlapStatus OlapLogout(OlapHandle context) {
  OLAP_FAULT_POINT();
  olap::Context* found = nullptr;
  if (OlapStatus status = olap::FindLogin(__func__, context, found)) return status;
  found->alive = false;
  olap::ThreadItemList(context) = olap::ItemList{};
  return OLAP_OK;
}
}
