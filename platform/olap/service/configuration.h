// The catalog service's configuration file (outline-delta-server --config):
//
//   [service]
//   listen = ADDRESS:PORT       where to accept connections; [IPv6]:PORT;
//                               port 0 takes any free port (its number is logged)
//   certificate = FILE          the service's certificate chain (PEM)
//   private-key = FILE          its private key (PEM), readable by no one else
//   threads = 32                connections served at once
//   session-minutes = 60        how long a login's session lives
//
//   [catalogs]
//   NAME = FOLDER               one line per catalog the service holds
//
//   [logins]
//   failures-per-user = 10      failed logins that lock a user name out
//   failures-per-address = 50   failed logins that lock a client address out
//   lockout-minutes = 15        how long; failures older than that are forgotten
//   first-delay-ms = 1000       the wait before a login after a failed one,
//   max-delay-ms = 8000         doubled with each further failure up to this
//   password-checks = 4         password checks run at once (each takes 64 MiB)
//
// A relative path is taken from the folder of the configuration file. Keys
// and sections the service does not know are refused with their line, so
// that a misspelt limit is never silently left at its default.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olap {

struct ThrottleLimits {
  int failures_per_user = 10;
  int failures_per_address = 50;
  std::chrono::minutes lockout{15};
  std::chrono::milliseconds first_delay{1000};
  std::chrono::milliseconds max_delay{8000};
};

struct ServiceCatalog {
  std::string name;
  std::string path;
};

struct ServiceConfiguration {
  std::string listen_host;
  int listen_port = 0;
  std::string certificate_file;
  std::string private_key_file;
  int threads = 32;
  std::chrono::minutes session_lifetime{60};
  std::vector<ServiceCatalog> catalogs;
  ThrottleLimits logins;
  int password_checks = 4;
};

// `file` names the configuration in messages and is where relative paths
// start from. Nothing, with `error` naming the file, the line and the rule,
// for a configuration that breaks one.
std::optional<ServiceConfiguration> ParseServiceConfiguration(std::string_view text,
                                                              const std::string& file,
                                                              std::string& error);
std::optional<ServiceConfiguration> ReadServiceConfiguration(const std::string& file,
                                                             std::string& error);

}  // namespace olap
