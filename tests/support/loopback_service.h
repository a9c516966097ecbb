// A catalog service that a test starts in its own process, on 127.0.0.1 and
// a free port, with certificates made for it: the same service as
// outline-delta-server, without the program around it. It stops when the
// object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/file_descriptor.h"
#include "platform/olap/service/catalog_service.h"
#include "platform/olap/service/configuration.h"
#include "platform/olap/service/event_log.h"
#include "platform/olap/service/https_server.h"
#include "tests/support/test_certificates.h"

namespace test_support {

// The port that the log of an outline-delta-server started on 127.0.0.1
// names in its start line, waited for up to ten seconds; 0 when it names
// none by then.
int StartedServicePort(const std::filesystem::path& log_file);

// Short delays, so that the tests of failed logins need not wait a second.
olap::ServiceConfiguration LoopbackConfiguration(std::vector<olap::ServiceCatalog> catalogs);

class LoopbackService {
 public:
  // Certificates and the log go into `folder`. With `certificate_file` and
  // `private_key_file` set, the service shows those instead of its own.
  LoopbackService(const std::filesystem::path& folder, olap::ServiceConfiguration configuration);
  ~LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  const TestCertificates& certificates() const { return certificates_; }
  int port() const { return server_->port(); }
  // https://127.0.0.1:PORT, and with a catalog's name after it.
  std::string Url(const std::string& catalog = "") const;
  // The lines of [Servers] that name the service as `server`, with the CA.
  std::string SettingsLines(const std::string& server, const std::string& catalog = "") const;
  // What the service logged so far.
  std::string Log() const;

 private:
  TestCertificates certificates_;
  olap::ServiceConfiguration configuration_;
  std::filesystem::path log_file_;
  desktop::FileDescriptor log_fd_;
  std::unique_ptr<olap::EventLog> log_;
  std::unique_ptr<olap::CatalogService> service_;
  std::unique_ptr<olap::HttpsServer> server_;
  std::thread serving_;
};

}  // namespace test_support
