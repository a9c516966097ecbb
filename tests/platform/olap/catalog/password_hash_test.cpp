/*
 * Checks how passwords are hashed, how a password is compared with a stored hash, which stored
 * hashes count as strong enough, and which new passwords are refused. Hashes come from
 * HashPassword or, where other cost limits are needed, straight from libsodium. PasswordMatches is
 * held to the same standard as IsStrongHash: a hash that is too weak matches no password at all.
 */
#include "platform/olap/catalog/password_hash.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace olap {
namespace {

TEST(CatalogPasswordHashTest, HashIsSaltedArgon2idAndHoldsNoPassword) {
  const std::optional<std::string> first = HashPassword("correct horse");
  const std::optional<std::string> second = HashPassword("correct horse");
  ASSERT_TRUE(first && second);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(first->rfind("$argon2id$", 0), 0u) << *first;
  EXPECT_NE(*first, *second) << "the same password must give different hashes (salt)";
  EXPECT_EQ(first->find("correct horse"), std::string::npos);
}

TEST(CatalogPasswordHashTest, MatchesOnlyTheRightPassword) {
  const std::string hash = HashPassword("s3cret").value();
  EXPECT_TRUE(PasswordMatches(hash, "s3cret"));
  for (const char* wrong : {"", "s3cre", "s3cret ", "S3CRET"}) {
    EXPECT_FALSE(PasswordMatches(hash, wrong)) << wrong;
  }
}

// Text stored in place of a hash is not compared as a plain password: "s3cret" does not match
// "s3cret".
TEST(CatalogPasswordHashTest, AnythingButAHashMatchesNothing) {
  for (const std::string& hash : {std::string(), std::string("s3cret"),
                                  std::string("$argon2id$v=19$broken"), std::string(400, 'x')}) {
    EXPECT_FALSE(PasswordMatches(hash, "s3cret")) << hash;
    EXPECT_FALSE(PasswordMatches(hash, "")) << hash;
  }
}

// A hash of "s3cret" made by libsodium with the limits given.
std::string HashWithLimits(unsigned long long passes, size_t memory) {
  // The size includes the terminating NUL, so the array converts to a std::string as it is.
  char hash[crypto_pwhash_STRBYTES];
  EXPECT_EQ(crypto_pwhash_str(hash, "s3cret", 6, passes, memory), 0);
  return hash;
}

TEST(CatalogPasswordHashTest, OnlyStrongArgon2idHashesCount) {
  const std::string strong = HashPassword("s3cret").value();
  EXPECT_TRUE(IsStrongHash(strong));
  // More passes than HashPassword uses are fine: the limits are a minimum, not an exact match.
  EXPECT_TRUE(IsStrongHash(
      HashWithLimits(crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_INTERACTIVE)));
  // The weak hashes below are built from this prefix and the salt and digest of a real hash, so
  // that each differs from a strong one in one respect.
  const std::string limits = "$argon2id$v=19$m=65536,t=2,p=1$";
  const std::string rest = strong.substr(limits.size());
  ASSERT_EQ(strong.substr(0, limits.size()), limits);
  // In turn: too few passes, too little memory, another Argon2 variant, a digest cut short,
  // padding added, a missing p, NUL bytes after the prefix, and nothing at all. The length 33
  // keeps the NULs, which follow 31 visible characters.
  const std::string weak[] = {
      HashWithLimits(1, crypto_pwhash_MEMLIMIT_INTERACTIVE),
      HashWithLimits(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_MIN),
      "$argon2i$v=19$m=65536,t=2,p=1$" + rest,
      "$argon2id$v=19$m=65536,t=2,p=1$" + rest.substr(0, rest.size() - 4),
      "$argon2id$v=19$m=65536,t=2,p=1$" + rest + "==",
      "$argon2id$v=19$m=65536,t=2$" + rest,
      std::string("$argon2id$v=19$m=65536,t=2,p=1$\0", 33) + rest,
      "",
  };
  for (const std::string& hash : weak) {
    EXPECT_FALSE(IsStrongHash(hash)) << hash;
    // Not even the right password passes.
    EXPECT_FALSE(PasswordMatches(hash, "s3cret")) << hash;
  }
}

TEST(CatalogPasswordHashTest, NewPasswordsHoldSomethingAndNoNulByte) {
  EXPECT_EQ(NewPasswordProblem("s3cret"), std::nullopt);
  EXPECT_EQ(NewPasswordProblem(" "), std::nullopt);
  // The messages start with a blank because they continue a sentence whose subject the caller
  // supplies.
  EXPECT_EQ(NewPasswordProblem(""), " is empty");
  for (const std::string_view holding_nul :
       {std::string_view("a\0b", 3), std::string_view("\0", 1), std::string_view("ab\0", 3)}) {
    EXPECT_EQ(NewPasswordProblem(holding_nul), " holds a NUL byte, which no login can give");
  }
}

}  // namespace
}  // namespace olap
