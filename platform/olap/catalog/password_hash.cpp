#include "platform/olap/catalog/password_hash.h"

#include <sodium.h>

#include <cstdio>
#include <string>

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

// Base64 lengths of the 16-byte salt and the 32-byte hash that libsodium
// writes.
constexpr std::size_t kSaltCharacters = 22;
constexpr std::size_t kHashCharacters = 43;

// The limits written in a hash string
// "$argon2id$v=19$m=KIB,t=PASSES,p=LANES$SALT$HASH", with a salt and hash of
// the lengths libsodium gives them.
struct HashLimits {
  unsigned long long memory_kib = 0;
  unsigned long long passes = 0;
};

std::optional<HashLimits> ReadLimits(std::string_view hash) {
  HashLimits limits;
  unsigned version = 0;
  unsigned long long lanes = 0;
  int end = 0;
  const std::string terminated(hash);
  if (std::sscanf(terminated.c_str(), "$argon2id$v=%u$m=%llu,t=%llu,p=%llu$%n", &version,
                  &limits.memory_kib, &limits.passes, &lanes, &end) != 4 ||
      end == 0 || hash.size() != end + kSaltCharacters + 1 + kHashCharacters ||
      hash[end + kSaltCharacters] != '$') {
    return std::nullopt;
  }
  return limits;
}

}  // namespace

std::optional<std::string> NewPasswordProblem(std::string_view password) {
  if (password.empty()) return " is empty";
  if (password.find('\0') != std::string_view::npos) {
    return " holds a NUL byte, which no login can give";
  }
  return std::nullopt;
}

bool IsStrongHash(std::string_view hash) {
  if (!SodiumReady() || hash.size() >= crypto_pwhash_STRBYTES ||
      hash.find('\0') != std::string_view::npos) {
    return false;
  }
  char terminated[crypto_pwhash_STRBYTES] = {};
  hash.copy(terminated, hash.size());
  const std::optional<HashLimits> limits = ReadLimits(hash);
  // libsodium decodes the whole string, salt and hash included: -1 when it
  // cannot.
  return limits && limits->memory_kib * 1024 >= crypto_pwhash_MEMLIMIT_INTERACTIVE &&
         limits->passes >= crypto_pwhash_OPSLIMIT_INTERACTIVE &&
         crypto_pwhash_str_needs_rehash(terminated, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

std::optional<std::string> HashPassword(std::string_view password) {
  if (!SodiumReady()) return std::nullopt;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0 ||
      !IsStrongHash(hash)) {
    return std::nullopt;
  }
  return std::string(hash);
}

bool PasswordMatches(std::string_view hash, std::string_view password) {
  if (!IsStrongHash(hash)) {
    CheckAgainstNoOne(password);
    return false;
  }
  char terminated[crypto_pwhash_STRBYTES] = {};
  hash.copy(terminated, hash.size());
  return crypto_pwhash_str_verify(terminated, password.data(), password.size()) == 0;
}

void CheckAgainstNoOne(std::string_view password) {
  if (!SodiumReady()) return;
  // Only the work matters, not its result.
  const int no_one = crypto_pwhash_str_verify(kNoOnesHash, password.data(), password.size());
  (void)no_one;
}

}  // namespace olap
