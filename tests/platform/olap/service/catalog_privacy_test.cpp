// Which catalog folders the service agrees to serve.
#include "platform/olap/service/catalog_privacy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <filesystem>

#include "tests/support/other_user.h"
#include "tests/support/temporary_folder.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using fs::perms;
using ::testing::HasSubstr;

// The folder that no one else may enter decides: the modes on the way are 0755, 0700, 0705 and
// 0777, and the wide open catalog still passes, since others stop at "closed". An answer of
// std::nullopt means that nobody else gets in.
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

  // "closed" now lets its group through and "open" lets others through, yet the catalog counts as
  // reachable: a folder is passable as soon as either class may pass it.
  fs::permissions(closed, perms::owner_all | perms::group_exec);
  const std::optional<std::string> open = CatalogOpenToOthers("main", catalog);
  // An assertion, because the next check reads the text inside the optional.
  ASSERT_TRUE(open) << "a group that may pass through reaches the catalog";
  EXPECT_THAT(*open, HasSubstr("the catalog \"main\" (" + catalog.string() +
                               ") can be reached by other users of this machine"));
  // "closed" keeps mode 0710, so what shuts others out now is mode 0700 on the last folder of the
  // path.
  fs::permissions(catalog, perms::owner_all);
  EXPECT_EQ(CatalogOpenToOthers("main", catalog), std::nullopt) << "the catalog's own folder";
}

// The link stands in a folder of mode 0700, while each folder made here on the way to its target
// is open to others. Judged by the link's own path, the catalog would wrongly pass.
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
  // A path that cannot be opened gives a message too, so it is not mistaken for a closed catalog.
  EXPECT_THAT(*CatalogOpenToOthers("main", temp.Path() / "missing"), HasSubstr("cannot open"));
}

// What the check promises: another user of the machine reaches nothing of a
// catalog the service accepts, however open the catalog's own files are.
TEST(CatalogPrivacyTest, AnotherUserReadsNothingOfACatalogTheServiceAccepts) {
  if (const auto why = test_support::WhyNoOtherUser()) GTEST_SKIP() << *why;
  test_support::TemporaryFolder temp;
  const fs::path catalog = temp.Path() / "catalog";
  fs::copy(TEST_DATA_DIR "/catalog", catalog, fs::copy_options::recursive);
  // The iterator yields what lies below the catalog but not the catalog itself, which therefore
  // gets its mode separately after the loop.
  for (const auto& entry : fs::recursive_directory_iterator(catalog)) {
    fs::permissions(entry.path(), perms::owner_all | perms::group_all | perms::others_all);
  }
  fs::permissions(catalog, perms::owner_all | perms::group_all | perms::others_all);
  ASSERT_EQ(CatalogOpenToOthers("main", catalog), std::nullopt);

  // The lambda counts each thing it managed to reach, and Wait hands the count back, so 0 means
  // that both files and the lock were refused.
  test_support::OtherUserProcess nobody([&] {
    int reached = 0;
    for (const fs::path& file : {catalog / "users.ini", catalog / "Sample/Basic/Basic.otl"}) {
      if (open(file.c_str(), O_RDONLY) >= 0) ++reached;
    }
    // Taking the catalog's lock would block every change of it.
    const int folder = open(catalog.c_str(), O_RDONLY | O_DIRECTORY);
    // A shared lock needs no more than a descriptor open for reading, and LOCK_NB makes the
    // attempt return at once instead of waiting.
    if (folder >= 0 && flock(folder, LOCK_SH | LOCK_NB) == 0) ++reached;
    return reached;
  });
  EXPECT_EQ(nobody.Wait(), 0);
}

}  // namespace
}  // namespace olap
