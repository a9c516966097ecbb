// Which catalog folders the service agrees to serve.
#include "platform/olap/service/catalog_privacy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temporary_folder.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using fs::perms;
using ::testing::HasSubstr;

TEST(CatalogPrivacyTest, AFolderClosedToOthersOnTheWayIsEnough) {
  test_support::TemporaryFolder temp;
  const fs::path closed = temp.Path() / "closed";
  const fs::path catalog = closed / "open" / "catalog";
  fs::create_directories(catalog);
  fs::permissions(temp.Path(), perms::owner_all | perms::group_read | perms::group_exec |
                                   perms::others_read | perms::others_exec);
  fs::permissions(closed, perms::owner_all);
  fs::permissions(closed / "open", perms::owner_all | perms::others_read | perms::others_exec);
  fs::permissions(catalog, perms::owner_all | perms::group_all | perms::others_all);
  EXPECT_EQ(CatalogOpenToOthers("main", catalog), std::nullopt);

  fs::permissions(closed, perms::owner_all | perms::group_exec);
  const std::optional<std::string> open = CatalogOpenToOthers("main", catalog);
  ASSERT_TRUE(open) << "a group that may pass through reaches the catalog";
  EXPECT_THAT(*open, HasSubstr("the catalog \"main\" (" + catalog.string() +
                               ") can be reached by other users of this machine"));
  fs::permissions(catalog, perms::owner_all);
  EXPECT_EQ(CatalogOpenToOthers("main", catalog), std::nullopt) << "the catalog's own folder";
}

TEST(CatalogPrivacyTest, ALinkIsJudgedByWhereItLeads) {
  test_support::TemporaryFolder temp;
  fs::create_directories(temp.Path() / "public" / "catalog");
  fs::permissions(temp.Path(), perms::owner_all | perms::others_read | perms::others_exec);
  fs::permissions(temp.Path() / "public",
                  perms::owner_all | perms::others_read | perms::others_exec);
  fs::permissions(temp.Path() / "public" / "catalog",
                  perms::owner_all | perms::others_read | perms::others_exec);
  fs::create_directories(temp.Path() / "private");
  fs::permissions(temp.Path() / "private", perms::owner_all);
  fs::create_directory_symlink(temp.Path() / "public" / "catalog",
                               temp.Path() / "private" / "link");
  EXPECT_TRUE(CatalogOpenToOthers("main", temp.Path() / "private" / "link"));
  EXPECT_THAT(*CatalogOpenToOthers("main", temp.Path() / "missing"), HasSubstr("cannot open"));
}

}  // namespace
}  // namespace olap
