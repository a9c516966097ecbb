/*
 * Runs the service from its command line to its exit status. The configuration is read and every
 * catalog checked before the port is taken, so a bad setup ends the program before any client can
 * connect. After that the main thread stays in the server's Run, while a second thread waits for a
 * stop signal and calls Stop, which makes Run return. The signals must be blocked before that
 * thread or the server's own threads exist.
 */
#include "platform/olap/service/server_program.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/desktop/core_dumps.h"
#include "platform/desktop/product_identity.h"
#include "platform/olap/catalog/directory.h"
#include "platform/olap/service/catalog_privacy.h"
#include "platform/olap/service/catalog_service.h"
#include "platform/olap/service/event_log.h"
#include "platform/olap/service/https_server.h"

namespace olap {
namespace {

constexpr std::string_view kProgram = "outline-delta-server";
// These exit statuses are promised in the help text below, so the two change together.
constexpr int kStopped = 0;
constexpr int kFailed = 1;
constexpr int kUnusable = 2;

constexpr std::string_view kUsage =
    "Usage: outline-delta-server --config FILE | --help | --version\n";

constexpr std::string_view kHelp = R"(Usage:
  outline-delta-server --config FILE
  outline-delta-server --help | --version

Serves server catalogs to Outline Delta over the network, over TLS only. The
service alone reads its catalogs: it checks each login against the catalog's
password hashes, lets each user list and copy only the applications granted,
slows failed logins and then refuses them for a while, and never sends a
password hash. Clients name it in the section [Servers] of their settings as
https://HOST:PORT, or https://HOST:PORT/CATALOG when it holds several.

The configuration FILE names the address to listen on, the certificate and
its private key, and the catalogs ([catalogs] NAME = FOLDER); each catalog's
folder, or one above it, must belong to the service's user and be closed to
everyone else. Catalogs are administered with outline-delta-catalog, run as the
service's user; the service reads every change at the next call, without a
restart.

The service logs one line per event (start, login, refusal, copy, stop) on its
standard error, with the user, the client's address and the outcome, never a
password. It stops on SIGTERM, SIGINT or SIGHUP, with status 0; it exits with
status 1 when it cannot start, and 2 for an unusable command line.

man outline-delta-server describes the configuration in full.
)";

int Unusable(std::ostream& err, const std::string& why) {
  err << kProgram << ": " << why << "\n" << kUsage;
  return kUnusable;
}

int Failed(std::ostream& err, const std::string& why) {
  err << kProgram << ": " << why << "\n";
  return kFailed;
}

// Joins the names with commas, as in "main,sales", for the start event.
std::string CatalogNames(const ServiceConfiguration& configuration) {
  std::string names;
  for (const ServiceCatalog& catalog : configuration.catalogs) {
    names += (names.empty() ? "" : ",") + catalog.name;
  }
  return names;
}

// Returns the first problem found, or nothing when every catalog passes. Who can reach the folder
// is checked before the catalog is opened; the opened directory serves only as a trial and is
// dropped at the end of each round.
std::optional<std::string> CheckCatalogs(const ServiceConfiguration& configuration) {
  for (const ServiceCatalog& catalog : configuration.catalogs) {
    if (auto open = CatalogOpenToOthers(catalog.name, catalog.path)) return open;
    CatalogDirectory directory;
    std::string message;
    if (directory.Open(catalog.path, message)) {
      return "the catalog \"" + catalog.name + "\": " + message;
    }
  }
  return std::nullopt;
}

}  // namespace

int RunServiceProgram(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err) {
  if (arguments.size() == 1 && arguments[0] == "--help") {
    out << kHelp;
    // Flushed here so that output that could not be written, as on a full disk, shows in the exit
    // status.
    return out.flush() ? kStopped : kFailed;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << kProgram << " " << desktop::ProductVersion() << "\n";
    return out.flush() ? kStopped : kFailed;
  }
  // Must come first, as the next checks read the first argument. Help or version with anything
  // after it also ends up below, as an unknown argument.
  if (arguments.empty()) return Unusable(err, "no configuration named");
  if (arguments[0] != "--config") return Unusable(err, "unknown argument \"" + arguments[0] + "\"");
  if (arguments.size() != 2) {
    return Unusable(err, arguments.size() == 1 ? "--config names no file" : "too many arguments");
  }

  // The service holds the passwords of the logins it checks and the tokens
  // of every session: none of it may reach a core dump or another process.
  desktop::ForbidCoreDumps();
  std::string error;
  const std::optional<ServiceConfiguration> configuration =
      ReadServiceConfiguration(arguments[1], error);
  if (!configuration) return Failed(err, error);
  if (std::optional<std::string> refused = CheckCatalogs(*configuration)) {
    return Failed(err, *refused);
  }

  // Waited for by a thread of their own; blocked before any thread starts,
  // so that every thread inherits the mask.
  sigset_t stopping;
  sigemptyset(&stopping);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopping, signal_number);
  // sigwait needs its signals blocked. One that arrives during start-up stays pending until the
  // stopper thread asks for it, so an early stop request is not lost.
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  // A client that goes away mid-answer must not end the service.
  signal(SIGPIPE, SIG_IGN);

  // The system journal stamps every line itself.
  EventLog log(STDERR_FILENO, std::getenv("JOURNAL_STREAM") == nullptr);
  // The server keeps references to the configuration and the service, so both are declared before
  // it and outlive it.
  CatalogService service(*configuration, log);
  HttpsServer server(*configuration, service);
  // The start event comes after this because only now is the port known: with a configured port of
  // 0, the system has just picked one.
  if (!server.Start(error)) return Failed(err, error);
  const std::string port = std::to_string(server.port());
  log.Write("start", {{"address", configuration->listen_host, false},
                      {"port", port, false},
                      {"catalogs", CatalogNames(*configuration)}});

  // Declared last, so it is destroyed first: its destructor joins the thread while the log and the
  // server it uses still exist. If the signal comes before Run has begun, Run returns at once and
  // the program still ends with status 0.
  std::jthread stopper([&] {
    int received = 0;
    sigwait(&stopping, &received);
    log.Write("stop", {{"signal", sigabbrev_np(received), false}});
    server.Stop();
  });
  if (!server.Run()) {
    // Serving ended without a signal, so the stopper is still in sigwait and joining it would
    // hang. The signal sent to it lets it finish; the log then shows a stop event with signal=TERM
    // although nobody outside sent one.
    pthread_kill(stopper.native_handle(), SIGTERM);
    return Failed(err, "serving on port " + port + " failed");
  }
  return kStopped;
}

}  // namespace olap
