// A session's token: what the service hands out at a login and the client
// shows with every later call. 32 random bytes, as 64 lower-case hexadecimal
// digits, so that it cannot be guessed.
#pragma once

#include <string_view>

namespace olap {

inline constexpr size_t kSessionTokenLength = 64;

inline bool IsSessionToken(std::string_view text) {
  if (text.size() != kSessionTokenLength) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace olap
