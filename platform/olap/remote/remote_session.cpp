/*
 * Carries out the session's operations as calls to the catalog service. Open logs in and keeps the
 * client and the token, and each later method sends one call with that token. Results reach the
 * caller only when the status is OLAP_OK, the zero that lets a status be tested as a condition.
 */
#include "platform/olap/remote/remote_session.h"

#include <string>

#include "platform/olap/remote/background_writer.h"

namespace olap {

OlapStatus RemoteSession::Open(const ServiceAddress& address, const LoginRequest& request,
                               std::unique_ptr<RemoteSession>& session, std::string& message) {
  ServiceClient client(address);
  ServiceReply reply;
  if (OlapStatus status = client.Call(LoginCall{address.catalog, request}, "", reply, message)) {
    return status;
  }
  // Without a token no later call could name its session, so such a login is a failure even with a
  // good status.
  if (reply.session.empty()) {
    message = "the catalog service at " + address.Url() + " answered a login without a session";
    return OLAP_STATUS_CONNECTION_FAILED;
  }
  session.reset(new RemoteSession(std::move(client), std::move(reply.session)));
  return OLAP_OK;
}

OlapStatus RemoteSession::CheckActivation(std::string_view application, std::string_view database,
                                          std::string& message) {
  ServiceReply reply;
  return client_.Call(ActivateCall{std::string(application), std::string(database)}, token_, reply,
                      message);
}

OlapStatus RemoteSession::ListApplications(std::vector<std::string>& names, std::string& message) {
  ServiceReply reply;
  if (OlapStatus status = client_.Call(ListApplicationsCall{}, token_, reply, message)) {
    return status;
  }
  // Moved only after success, so a failed call leaves the caller's list alone.
  names = std::move(reply.names);
  return OLAP_OK;
}

OlapStatus RemoteSession::ListDatabases(std::string_view application,
                                        std::vector<std::string>& names, std::string& message) {
  ServiceReply reply;
  if (OlapStatus status =
          client_.Call(ListDatabasesCall{std::string(application)}, token_, reply, message)) {
    return status;
  }
  names = std::move(reply.names);
  return OLAP_OK;
}

// The connection's thread feeds `background`, whose own thread writes the file. A false from its
// Write ends the transfer early.
OlapStatus RemoteSession::CopyOutline(std::string_view application, std::string_view database,
                                      desktop::AtomicFileWriter& writer, std::string& message) {
  BackgroundWriter background(writer);
  const OlapStatus status = client_.FetchOutline(
      OutlineCall{std::string(application), std::string(database)}, token_,
      [&](std::string_view data) { return background.Write(data); }, message);
  // Every write is waited for, whatever the copy's outcome, before the
  // caller may touch the writer again.
  const bool written = background.Finish();
  if (status != OLAP_OK) return status;
  // The last pieces may fail after the whole stream arrived, when FetchOutline has already
  // reported success.
  if (!written) return OLAP_STATUS_WRITE_FAILED;
  return OLAP_OK;
}

// The outcome of the call is ignored: the token is dropped even when the service cannot be
// reached, and a second Logout sends nothing.
void RemoteSession::Logout() {
  if (token_.empty()) return;
  ServiceReply reply;
  std::string message;
  client_.Call(LogoutCall{}, token_, reply, message);
  token_.clear();
}

}  // namespace olap
