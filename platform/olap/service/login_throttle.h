// What slows password guessing at the catalog service. Failed logins are
// counted per user name (whether such a user exists or not, so that the
// answers tell nothing about which do; in any letter case, as the catalogs
// match names) and per client address. Once a name or
// an address has failed, its next login waits: the first delay after one
// failure, twice that after two, and so on up to the longest delay; and only
// one such login is checked at a time, so that guesses sent side by side
// wait their turn too. Once either has failed as often as its limit allows,
// its logins are refused at once, for the lockout's length after the last
// failure. Failures older than that are forgotten, and a successful login
// forgets those of its user name (not of its address). The counts live in the
// service's memory only: a restart forgets them.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/olap/service/configuration.h"

namespace olap {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LoginThrottle(ThrottleLimits limits) : limits_(limits) {}

  struct Admission {
    // Set: the login is refused, and this says why and for how long.
    std::optional<std::string> refusal;
    // Otherwise the login may be checked from this time on.
    Clock::time_point not_before;
  };

  // Asks before a password is checked. An admitted login must be followed by
  // its Finish.
  Admission Admit(std::string_view user, std::string_view address, Clock::time_point now);

  enum class Outcome { kFailed, kSucceeded, kUndecided };
  // kUndecided: the password was never judged (a catalog that cannot be
  // read, connections disabled).
  void Finish(std::string_view user, std::string_view address, Outcome outcome,
              Clock::time_point now);

 private:
  struct Record {
    int failures = 0;
    Clock::time_point last_failure;
    // A login admitted after failures is being checked.
    bool busy = false;
  };
  using Records = std::map<std::string, Record, std::less<>>;

  // The record of the key, with failures older than the lockout forgotten.
  Record* Current(Records& records, std::string_view key, Clock::time_point now);
  Clock::duration Delay(int failures) const;
  // Keeps the tables within their bounds, dropping the records that matter least.
  void MakeRoom(Records& records, Clock::time_point now);
  void Release(Records& records, std::string_view key, bool failed, bool forget,
               Clock::time_point now);

  ThrottleLimits limits_;
  std::mutex mutex_;
  Records users_;
  Records addresses_;
};

}  // namespace olap
