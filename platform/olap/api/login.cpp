// Server logins and logouts. Where the server is and what it is comes from
// the client settings (api/client_settings.h); the login itself is the
// server's (catalog/server_session.h).
#include <string>

#include "platform/olap/api/argument_check.h"
#include "platform/olap/api/client_settings.h"
#include "platform/olap/api/fault_seam.h"
#include "platform/olap/api/login_context.h"
#include "platform/olap/api/registry.h"
#include "platform/olap/catalog/catalog_session.h"
#include "platform/olap/remote/remote_session.h"

using olap::Fail;
using olap::NoVariable;
using olap::Registry;

namespace {

OlapStatus OpenSession(const olap::ServerLocation& location, const olap::LoginRequest& request,
                       std::unique_ptr<olap::ServerSession>& session, std::string& message) {
  OlapStatus status = OLAP_OK;
  // The location holds a service or a folder path, and the presence of the service decides.
  if (location.service) {
    // Open fills a pointer of its own session type, which cannot bind to one of the base type; the
    // result is moved over afterwards, whatever the status says.
    std::unique_ptr<olap::RemoteSession> remote;
    status = olap::RemoteSession::Open(*location.service, request, remote, message);
    session = std::move(remote);
  } else {
    std::unique_ptr<olap::CatalogSession> local;
    status = olap::CatalogSession::Open(location.catalog_path, request, local, message);
    session = std::move(local);
  }
  return status;
}

// Logs in as the request says; on success `context` is the new login
// context, otherwise it stays 0.
OlapStatus LogIn(const char* function, OlapHandle instance, const char* server,
                 const olap::LoginRequest& request, OlapHandle* context) {
  // `server` must not be null here, as it becomes a string; the three calls below check it first.
  // The instance is checked before any settings file is read.
  if (!Registry::Get().InstanceAlive(instance)) {
    return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": unknown or terminated instance");
  }
  olap::ServerLocation location;
  std::string message;
  // A server that the settings do not lead to is told apart from one whose login fails: the first
  // gives OLAP_STATUS_UNKNOWN_SERVER, the second the status that opening the session gave.
  if (!olap::FindServer(server, location, message)) {
    return Fail(OLAP_STATUS_UNKNOWN_SERVER, std::string(function) + ": " + message);
  }
  std::unique_ptr<olap::ServerSession> session;
  if (OlapStatus status = OpenSession(location, request, session, message)) {
    return olap::FailOnServer(function, server, status, message);
  }
  *context = olap::AddLoginContext(instance, server, std::move(session));
  return OLAP_OK;
}

}  // namespace

extern "C" {

OlapStatus OlapLogin(OlapHandle instance, const char* server, const char* user,
                     const char* password, int16_t* access, OlapHandle* context) {
  OLAP_FAULT_POINT();
  olap::SetAccess(access);
  // Without a place for the context, a login would leave a session that the caller could not
  // close, so this comes first.
  if (context == nullptr) return NoVariable(__func__, "context variable");
  *context = 0;
  if (server == nullptr || user == nullptr || password == nullptr) {
    return NoVariable(__func__, "server, user or password given");
  }
  // The request's fields go by position: user, password, new password, a flag that OlapAutoLogin
  // alone sets, application and database.
  return LogIn(__func__, instance, server, olap::LoginRequest{user, password, {}, false, {}, {}},
               context);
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
  return LogIn(__func__, instance, server,
               olap::LoginRequest{user, password, newPassword, false, {}, {}}, context);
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
  // The names travel in the login request, so no separate CheckActivation call follows.
  if (OlapStatus status =
          LogIn(__func__, instance, server,
                olap::LoginRequest{user, password, {}, true, application, database}, context)) {
    return status;
  }
  // The names are written to the context that the registry holds. This follows a successful login,
  // when *context is a fresh handle and no longer 0.
  olap::Context* made = Registry::Get().FindContext(*context);
  made->active_application = application;
  made->active_database = database;
  return OLAP_OK;
}

OlapStatus OlapLogout(OlapHandle context) {
  OLAP_FAULT_POINT();
  olap::Context* found = nullptr;
  if (OlapStatus status = olap::FindLogin(__func__, context, found)) return status;
  // Order matters: Logout() needs the session, which the reset then destroys, and `alive` marks
  // the context closed. No result of Logout() is looked at, so the context closes either way.
  found->session->Logout();
  found->session.reset();
  found->alive = false;
  // Drops what the calling thread had still to fetch on this context.
  olap::ThreadItemList(context) = olap::ItemList{};
  return OLAP_OK;
}
}
