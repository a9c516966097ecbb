// The catalog service on the network: HTTPS (TLS 1.2 or later) on the
// configured address, each call handed to CatalogService, each outline
// streamed from its file with its checksum behind it (protocol/).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/olap/service/catalog_service.h"
#include "platform/olap/service/configuration.h"

namespace httplib {
class SSLServer;
}

namespace olap {

class HttpsServer {
 public:
  HttpsServer(const ServiceConfiguration& configuration, CatalogService& service);
  ~HttpsServer();

  // Loads the certificate and its key and takes the address. False with a
  // message naming what failed.
  bool Start(std::string& message);
  // The port taken, which is the configured one unless that was 0.
  int port() const { return port_; }
  // Serves until Stop; false when serving failed.
  bool Run();
  // From any thread, before Run too, which then returns at once.
  void Stop();

 private:
  const ServiceConfiguration& configuration_;
  CatalogService& service_;
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  enum class RunState { kNotYet, kRunning, kDone };
  std::atomic<RunState> run_state_ = RunState::kNotYet;
};

}  // namespace olap
