// What the catalog service answers to each call, apart from the network: the
// rights are the catalog's (catalog/catalog_session.h), checked here for
// every call; logins go through the throttle and the limit on password
// checks run at once; every call leaves a line in the log. What leaves the
// service is the catalog's answer with its folder's path replaced by the
// catalog's name, and for a catalog that cannot be read (or written) a line
// that says so without the detail, which goes to the log: a broken users.ini
// must not show its users to whoever asks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

#include "platform/desktop/file_descriptor.h"
#include "platform/olap/protocol/calls.h"
#include "platform/olap/protocol/reply.h"
#include "platform/olap/service/configuration.h"
#include "platform/olap/service/event_log.h"
#include "platform/olap/service/login_throttle.h"
#include "platform/olap/service/session_table.h"

namespace olap {

struct IncomingCall {
  std::string_view path;
  std::string_view authorization;
  std::string_view body;
  std::string address;
};

// An outline on its way to a client.
struct OutgoingOutline {
  desktop::FileDescriptor file;
  uint64_t size = 0;
  // For the log.
  std::string catalog;
  std::string user;
  std::string address;
  std::string application;
  std::string database;
};

struct ServiceAnswer {
  int http_status = 200;
  // A reply (protocol/reply.h), unless the outline is sent instead.
  std::string body;
  std::optional<OutgoingOutline> outline;
};

class CatalogService {
 public:
  using Clock = std::chrono::steady_clock;
  // The clock and the wait of the throttle: the system's, or a test's.
  struct Timing {
    std::function<Clock::time_point()> now;
    std::function<void(Clock::time_point)> wait_until;
  };
  static Timing SystemTiming();

  CatalogService(const ServiceConfiguration& configuration, EventLog& log,
                 Timing timing = SystemTiming());

  ServiceAnswer Answer(const IncomingCall& call);
  // Logs how the outline's stream ended: all of it sent, or broken off.
  void OutlineSent(const OutgoingOutline& outline, uint64_t bytes, bool whole);

 private:
  struct Context;

  ServiceAnswer Login(const LoginCall& login, const std::string& address);
  ServiceAnswer OnSession(const ServiceCall& call, const IncomingCall& incoming);
  const ServiceCatalog* FindCatalog(std::string_view name, std::string& message) const;
  // The message as it may leave the service.
  std::string Shown(const std::string& catalog, OlapStatus status,
                    const std::string& message) const;
  ServiceAnswer Reply(const Context& context, OlapStatus status, const std::string& message,
                      ServiceReply reply = {});

  const ServiceConfiguration& configuration_;
  EventLog& log_;
  Timing timing_;
  LoginThrottle throttle_;
  SessionTable sessions_;
  std::counting_semaphore<> password_checks_;
};

}  // namespace olap
