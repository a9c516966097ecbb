/*
 * Checks on a real catalog folder that a user can't be added twice, not even in another letter
 * case. The catalog is created first, then one user is added, and each later attempt must fail
 * without touching the stored password.
 */
#include "platform/olap/catalog/user_admin.h"

#include <gtest/gtest.h>

#include "platform/olap/catalog/admin.h"
#include "platform/olap/catalog/password_hash.h"
#include "platform/olap/catalog/users.h"
#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace olap {
namespace {

// Under the lock, too: an administrator who added the user since the check
// keeps the password given.
TEST(UserAdminTest, AddUserNeverReplacesAUser) {
  const test_support::TemporaryFolder folder;
  const std::string catalog = folder / "catalog";
  std::string message;
  ASSERT_EQ(CreateCatalog(catalog, std::nullopt, message), OLAP_OK) << message;
  ASSERT_EQ(AddUser(catalog, "Ann", "first password", message), OLAP_OK) << message;
  // CheckUserIsNew and AddUser must agree, both for the same spelling and for one in another
  // letter case.
  for (const char* again : {"Ann", "ann"}) {
    EXPECT_EQ(AddUser(catalog, again, "second password", message), OLAP_STATUS_ALREADY_EXISTS)
        << again;
    EXPECT_EQ(CheckUserIsNew(catalog, again, message), OLAP_STATUS_ALREADY_EXISTS) << again;
  }
  EXPECT_EQ(CheckUserIsNew(catalog, "bob", message), OLAP_OK) << message;
  std::string error;
  // Reads the file itself, since a refusal alone would not show that nothing was written.
  const std::optional<UsersFile> users =
      UsersFile::Parse(test_support::FileContent(catalog + "/users.ini"), error);
  ASSERT_TRUE(users) << error;
  ASSERT_EQ(users->Users().size(), 1u);
  EXPECT_TRUE(PasswordMatches(users->Find("ann")->password_hash, "first password"));
}

}  // namespace
}  // namespace olap
