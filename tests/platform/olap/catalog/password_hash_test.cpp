#include "platform/olap/catalog/password_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace olap {
namespace {

TEST(CatalogPasswordHashTest, HashIsSaltedArgon2idAndHoldsNoPassword) {
  const std::optional<std::string> first = HashPassword("correct horse");
  const std::optional<std::string> second = HashPassword("correct horse");
  ASSERT_TRUE(first && second);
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

TEST(CatalogPasswordHashTest, AnythingButAHashMatchesNothing) {
  for (const std::string& hash : {std::string(), std::string("s3cret"),
                                  std::string("$argon2id$v=19$broken"), std::string(400, 'x')}) {
    EXPECT_FALSE(PasswordMatches(hash, "s3cret")) << hash;
    EXPECT_FALSE(PasswordMatches(hash, "")) << hash;
  }
}

}  // namespace
}  // namespace olap
