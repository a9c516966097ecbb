// The sessions of the catalog service: the logins it has let in, each under
// a token that only its client knows. A session ends when it expires, when its
// client logs out or when the service stops; the table keeps tokens only as
// their BLAKE2b hashes, so that the time a look-up takes tells nothing about
// how much of a real token a guess shares.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/olap/catalog/catalog_session.h"

namespace olap {

struct ServiceSession {
  std::string catalog;
  std::string user;
  std::shared_ptr<CatalogSession> session;
  std::chrono::steady_clock::time_point expires;
};

class SessionTable {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SessionTable(Clock::duration lifetime) : lifetime_(lifetime) {}

  Clock::duration lifetime() const { return lifetime_; }

  // The new session's token. A user who holds too many sessions already
  // loses the oldest.
  std::string Add(ServiceSession session, Clock::time_point now);
  // The session of the token, or nothing when the token is unknown or its
  // session has expired.
  std::optional<ServiceSession> Find(std::string_view token, Clock::time_point now);
  void Remove(std::string_view token);

 private:
  static std::string Key(std::string_view token);
  void DropExpired(Clock::time_point now);

  Clock::duration lifetime_;
  std::mutex mutex_;
  std::map<std::string, ServiceSession, std::less<>> sessions_;
};

}  // namespace olap
