/*
 * Keeps the logins of the service in one map from a token's hash to its session. Add stores a
 * session under a fresh random token and hands the token back; Find and Remove hash the token they
 * are given to reach the same entry. One mutex guards the map for all three. Nothing runs in the
 * background: an expired session goes when Find meets it, when a full table is swept, or when a
 * new login pushes it out.
 */
#include "platform/olap/service/session_table.h"

#include <sodium.h>

#include <algorithm>

#include "platform/desktop/ini_file.h"
#include "platform/olap/protocol/session_token.h"

namespace olap {
namespace {

// Far more than a person or a script needs, few enough that a user who logs
// in without end cannot fill the service's memory.
constexpr size_t kMaxSessionsPerUser = 64;
constexpr size_t kMaxSessions = 100000;

std::string NewToken() {
  unsigned char random[kSessionTokenLength / 2];
  randombytes_buf(random, sizeof random);
  char hex[kSessionTokenLength + 1];
  sodium_bin2hex(hex, sizeof hex, random, sizeof random);
  return std::string(hex, kSessionTokenLength);
}

}  // namespace

std::string SessionTable::Key(std::string_view token) {
  unsigned char key[crypto_generichash_BYTES];
  crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return std::string(reinterpret_cast<const char*>(key), sizeof key);
}

// The caller must hold mutex_. A session whose expiry equals now is already over, as in Find.
void SessionTable::DropExpired(Clock::time_point now) {
  std::erase_if(sessions_, [&](const auto& entry) { return entry.second.expires <= now; });
}

std::string SessionTable::Add(ServiceSession session, Clock::time_point now) {
  session.expires = now + lifetime_;
  const std::string token = NewToken();
  std::lock_guard lock(mutex_);
  if (sessions_.size() >= kMaxSessions) DropExpired(now);
  size_t held = 0;
  auto oldest = sessions_.end();
  auto overall_oldest = sessions_.end();
  for (auto entry = sessions_.begin(); entry != sessions_.end(); ++entry) {
    if (overall_oldest == sessions_.end() ||
        entry->second.expires < overall_oldest->second.expires) {
      overall_oldest = entry;
    }
    // A user is one in any letter case, as the catalogs match names.
    if (!desktop::SameIniName(entry->second.user, session.user) ||
        entry->second.catalog != session.catalog) {
      continue;
    }
    ++held;
    // One lifetime holds for all sessions, so the earliest expiry marks the oldest login.
    if (oldest == sessions_.end() || entry->second.expires < oldest->second.expires) oldest = entry;
  }
  // One erasure is enough: dropping the user's own oldest session also makes room in a full table.
  if (held >= kMaxSessionsPerUser) {
    sessions_.erase(oldest);
  } else if (sessions_.size() >= kMaxSessions) {
    sessions_.erase(overall_oldest);
  }
  sessions_.emplace(Key(token), std::move(session));
  return token;
}

std::optional<ServiceSession> SessionTable::Find(std::string_view token, Clock::time_point now) {
  const std::string key = Key(token);
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(key);
  if (found == sessions_.end()) return std::nullopt;
  if (found->second.expires <= now) {
    sessions_.erase(found);
    return std::nullopt;
  }
  return found->second;
}

void SessionTable::Remove(std::string_view token) {
  const std::string key = Key(token);
  std::lock_guard lock(mutex_);
  sessions_.erase(key);
}

}  // namespace olap
