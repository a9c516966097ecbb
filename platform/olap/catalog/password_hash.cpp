#include "platform/olap/catalog/password_hash.h"

#include <sodium.h>

namespace olap {
namespace {

// The hash of a random password that was thrown away, made with the same
// limits as every real hash.
constexpr char kNoOnesHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$cvLllQHvC+ZyP72qN+xBcA$"
    "o9wY+ixjWzDmgyHf5UN+wSW5UG+waORXiZ6mTb38zuo";

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
  if (!SodiumReady()) return std::nullopt;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return std::nullopt;
  }
  return std::string(hash);
}

bool PasswordMatches(std::string_view hash, std::string_view password) {
  if (!SodiumReady() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  char terminated[crypto_pwhash_STRBYTES] = {};
  hash.copy(terminated, hash.size());
  return crypto_pwhash_str_verify(terminated, password.data(), password.size()) == 0;
}

void CheckAgainstNoOne(std::string_view password) {
  PasswordMatches(kNoOnesHash, password);
}

}  // namespace olap
