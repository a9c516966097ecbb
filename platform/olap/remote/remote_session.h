// A login to a catalog service. The service checks every right itself; the
// client keeps only the session the login gave, which ends when it expires,
// when the client logs out or when the service restarts.
#pragma once

#include <memory>
#include <string>

#include "platform/olap/catalog/server_session.h"
#include "platform/olap/remote/service_client.h"

namespace olap {

class RemoteSession final : public ServerSession {
 public:
  static OlapStatus Open(const ServiceAddress& address, const LoginRequest& request,
                         std::unique_ptr<RemoteSession>& session, std::string& message);

  OlapStatus CheckActivation(std::string_view application, std::string_view database,
                             std::string& message) override;
  OlapStatus ListApplications(std::vector<std::string>& names, std::string& message) override;
  OlapStatus ListDatabases(std::string_view application, std::vector<std::string>& names,
                           std::string& message) override;
  OlapStatus CopyOutline(std::string_view application, std::string_view database,
                         desktop::AtomicFileWriter& writer, std::string& message) override;
  void Logout() override;

 private:
  RemoteSession(ServiceClient client, std::string token)
      : client_(std::move(client)), token_(std::move(token)) {}

  ServiceClient client_;
  // Empty once logged out.
  std::string token_;
};

}  // namespace olap
