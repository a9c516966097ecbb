/*
 * Keeps two tables of failures, one by user name and one by client address, and takes each login
 * through both of them twice. Admit either refuses the login or gives the earliest time for its
 * password check, and Finish then enters the outcome. The busy flag set by the first is cleared by
 * the second, so an admitted login that never finishes would keep its name and address refused.
 * Both hold the mutex throughout, and the private helpers that touch the tables rely on that.
 */
#include "platform/olap/service/login_throttle.h"

#include <algorithm>

namespace olap {
namespace {

// A record is some tens of bytes: this bounds what names invented by the
// thousand can take, far above what honest users make.
constexpr size_t kMaxRecords = 100000;

// Rounds up, so that nobody is told to come back too early: 61 seconds left reads "2 minutes". The
// floor of 1 serves a busy record, which is kept past its lockout and may have no time left.
std::string Minutes(std::chrono::steady_clock::duration left) {
  const auto minutes = std::chrono::ceil<std::chrono::minutes>(left).count();
  return std::to_string(std::max<long long>(minutes, 1)) + (minutes > 1 ? " minutes" : " minute");
}

// The key of a user name: the catalogs match names without regard to the
// letter case of ASCII letters, so "Alice" and "ALICE" must count as one.
std::string UserKey(std::string_view user) {
  std::string key(user);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

LoginThrottle::Record* LoginThrottle::Current(Records& records, std::string_view key,
                                              Clock::time_point now) {
  const auto found = records.find(key);
  if (found == records.end()) return nullptr;
  Record& record = found->second;
  // A busy record outlives the lockout, since the login being checked must still find it to clear
  // the flag.
  if (record.failures > 0 && now - record.last_failure >= limits_.lockout && !record.busy) {
    records.erase(found);
    return nullptr;
  }
  return &record;
}

// With the default limits, 1, 2, 3 and 4 failures give 1, 2, 4 and 8 seconds. The loop ends once
// the longest delay is reached, so a high count cannot overflow the duration; the minimum trims a
// last doubling that went past it.
LoginThrottle::Clock::duration LoginThrottle::Delay(int failures) const {
  Clock::duration delay = limits_.first_delay;
  for (int doubled = 1; doubled < failures && delay < limits_.max_delay; ++doubled) delay *= 2;
  return std::min<Clock::duration>(delay, limits_.max_delay);
}

LoginThrottle::Admission LoginThrottle::Admit(std::string_view user, std::string_view address,
                                              Clock::time_point now) {
  std::lock_guard lock(mutex_);
  struct Key {
    Records& records;
    std::string_view name;
    int limit;
    std::string locked;
    std::string waiting;
  };
  const std::string user_text = "\"" + std::string(user) + "\"";
  // Kept in a local because the table below holds only a view of it.
  const std::string user_key = UserKey(user);
  Key keys[] = {
      {users_, user_key, limits_.failures_per_user,
       "too many failed logins for the user " + user_text + ": logins as this user are refused",
       "a login as the user " + user_text + " is being checked after failed ones"},
      {addresses_, address, limits_.failures_per_address,
       "too many failed logins from the address " + std::string(address) +
           ": logins from it are refused",
       "a login from the address " + std::string(address) + " is being checked after failed ones"},
  };
  Admission admission{std::nullopt, now};
  for (Key& key : keys) {
    const Record* record = Current(key.records, key.name, now);
    if (record == nullptr || record->failures == 0) continue;
    if (record->failures >= key.limit) {
      const Clock::duration left = record->last_failure + limits_.lockout - now;
      admission.refusal = key.locked + " for " + Minutes(left) + " more";
      return admission;
    }
    if (record->busy) {
      admission.refusal = key.waiting + "; try again in a moment";
      return admission;
    }
    admission.not_before =
        std::max(admission.not_before, record->last_failure + Delay(record->failures));
  }
  // Marked only after both keys have passed: a login refused for its address gets no Finish, so a
  // flag already set on its user name would stay.
  for (Key& key : keys) {
    if (Record* record = Current(key.records, key.name, now); record && record->failures > 0) {
      record->busy = true;
    }
  }
  return admission;
}

void LoginThrottle::Release(Records& records, std::string_view key, bool failed, bool forget,
                            Clock::time_point now) {
  const auto found = records.find(key);
  if (found == records.end()) {
    if (!failed) return;
    MakeRoom(records, now);
    records.emplace(std::string(key), Record{1, now, false});
    return;
  }
  Record& record = found->second;
  record.busy = false;
  if (failed) {
    ++record.failures;
    record.last_failure = now;
  } else if (forget || record.failures == 0) {
    records.erase(found);
  }
}

// An undecided login clears the busy flags and leaves both counts as they were.
void LoginThrottle::Finish(std::string_view user, std::string_view address, Outcome outcome,
                           Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const bool failed = outcome == Outcome::kFailed;
  Release(users_, UserKey(user), failed, outcome == Outcome::kSucceeded, now);
  Release(addresses_, address, failed, false, now);
}

void LoginThrottle::MakeRoom(Records& records, Clock::time_point now) {
  if (records.size() < kMaxRecords) return;
  std::erase_if(records, [&](const auto& entry) {
    return !entry.second.busy && now - entry.second.last_failure >= limits_.lockout;
  });
  // Still full after the expired records went: the one whose last failure is oldest goes next.
  // Busy records are passed over, and if all are busy the table grows past its bound.
  while (records.size() >= kMaxRecords) {
    auto oldest = records.end();
    for (auto entry = records.begin(); entry != records.end(); ++entry) {
      if (entry->second.busy) continue;
      if (oldest == records.end() || entry->second.last_failure < oldest->second.last_failure) {
        oldest = entry;
      }
    }
    if (oldest == records.end()) return;
    records.erase(oldest);
  }
}

}  // namespace olap
