/*
 * Runs a catalog service inside the test process for as long as a LoopbackService lives. The
 * constructor sets up certificates, log, service and server in that order, then lets a thread
 * serve; the destructor stops and joins it. StartedServicePort needs none of this and works from a
 * log file alone.
 */
#include "tests/support/loopback_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/support/file_content.h"

namespace test_support {

int StartedServicePort(const std::filesystem::path& log_file) {
  const std::regex started(R"((^|\n)[^\n]*start address=127\.0\.0\.1 port=([0-9]+))");
  std::smatch port;
  // Each of the 200 rounds reads the whole log anew, 50 ms apart; group 2 holds the digits, group
  // 1 just the line start.
  for (int wait = 0; wait < 200; ++wait) {
    const std::string log = FileContent(log_file);
    if (std::regex_search(log, port, started)) return std::stoi(port[2]);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

olap::ServiceConfiguration LoopbackConfiguration(std::vector<olap::ServiceCatalog> catalogs) {
  olap::ServiceConfiguration configuration;
  configuration.listen_host = "127.0.0.1";
  configuration.listen_port = 0;
  configuration.threads = 8;
  configuration.catalogs = std::move(catalogs);
  configuration.logins.first_delay = std::chrono::milliseconds(20);
  configuration.logins.max_delay = std::chrono::milliseconds(80);
  return configuration;
}

LoopbackService::LoopbackService(const std::filesystem::path& folder,
                                 olap::ServiceConfiguration configuration)
    : certificates_(MakeTestCertificates(folder)),
      configuration_(std::move(configuration)),
      log_file_(folder / "service.log") {
  // The certificate alone decides: when it is empty, a private key set by the caller is replaced
  // too.
  if (configuration_.certificate_file.empty()) {
    configuration_.certificate_file = certificates_.certificate_file;
    configuration_.private_key_file = certificates_.private_key_file;
  }
  log_fd_ = desktop::FileDescriptor(
      open(log_file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  // Each object from here on is handed the one before; members are destroyed in reverse order of
  // declaration, so the server goes before the service, the log and its descriptor.
  log_ = std::make_unique<olap::EventLog>(log_fd_.get(), false);
  service_ = std::make_unique<olap::CatalogService>(configuration_, *log_);
  server_ = std::make_unique<olap::HttpsServer>(configuration_, *service_);
  std::string message;
  if (!server_->Start(message)) {
    ADD_FAILURE() << "the loopback service does not start: " << message;
    return;
  }
  serving_ = std::thread([this] { server_->Run(); });
}

LoopbackService::~LoopbackService() {
  // Stop comes before the join, which waits for Run to return; after a failed start there is no
  // thread to join.
  server_->Stop();
  if (serving_.joinable()) serving_.join();
}

std::string LoopbackService::Url(const std::string& catalog) const {
  return "https://127.0.0.1:" + std::to_string(port()) + (catalog.empty() ? "" : "/" + catalog);
}

std::string LoopbackService::SettingsLines(const std::string& server,
                                           const std::string& catalog) const {
  return server + " = " + Url(catalog) + "\n" + server + ".CAFile = " + certificates_.ca_file +
         "\n";
}

std::string LoopbackService::Log() const {
  return FileContent(log_file_);
}

}  // namespace test_support
