/*
 * Exercises the user's private cache folder and the lock that one holder at a time can have on it.
 * The folder tests look at the permission bits on disk after PreparePrivateFolder, or at parts of
 * the error text when it refuses. The lock tests hand the result of PreparePrivateFolder to
 * FolderLock::Acquire, and both holders live in the same process.
 */
#include "platform/desktop/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/desktop/desktop_error.h"
#include "tests/platform/desktop/test_environment.h"

namespace {

using std::chrono::milliseconds;

// Uses lstat, so a link is looked at itself and not its target. The mask drops the file type and
// keeps the permission, set-id and sticky bits.
mode_t ModeOf(const std::string& path) {
  struct stat status;
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(PrivateFolderPathTest, LiesInTheUsersCacheFolder) {
  ScopedEnvironmentVariable cache("XDG_CACHE_HOME", "/somewhere/cache");
  EXPECT_EQ(desktop::PrivateFolderPath(), "/somewhere/cache/outline-delta");
}

TEST(PreparePrivateFolderTest, CreatesTheFolderAndMissingParentsPrivate) {
  test_support::TemporaryFolder dir;
  const std::string folder = dir / "cache/deeper/outline-delta";
  desktop::PreparePrivateFolder(folder);
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(dir / "cache"), 0700u);
  // A folder that is already as it should be is accepted again and keeps its mode.
  desktop::PreparePrivateFolder(folder);
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(PreparePrivateFolderTest, TakesAccessAwayFromOthers) {
  test_support::TemporaryFolder dir;
  const std::string folder = dir / "outline-delta";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // The umask can take bits away from the mode given to mkdir, so chmod makes sure that the folder
  // starts open to everybody.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  desktop::PreparePrivateFolder(folder);
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(PreparePrivateFolderTest, RefusesWhatIsNoPrivateFolderOfTheUser) {
  test_support::TemporaryFolder dir;
  const std::string file = dir.Write("a-file", "x");
  const std::string target = dir / "elsewhere";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  const std::string link = dir / "a-link";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string foreign = dir / "foreign";
  ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
  // Giving a folder away normally needs root, so the case of the foreign owner runs only where
  // this worked.
  const bool can_give_away = chown(foreign.c_str(), geteuid() + 1, getegid()) == 0;

  // The link leads to a proper 0700 folder, so being a link is the only reason to refuse it. The
  // path below a-file cannot be created because its parent is a regular file.
  const struct {
    std::string folder;
    const char* message_part;
  } cases[] = {
      {file, "is not a directory"},
      {link, "is not a directory"},
      {file + "/below", "cannot create the folder"},
      {foreign, "belongs to another user"},
  };
  for (const auto& c : cases) {
    if (c.folder == foreign && !can_give_away) continue;
    try {
      desktop::PreparePrivateFolder(c.folder);
      ADD_FAILURE() << "accepted " << c.folder;
    } catch (const desktop::DesktopError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
      // Looks for the part before the last slash: the path of a-file for a-file/below, and the
      // temporary folder for the other cases.
      EXPECT_NE(message.find(c.folder.substr(0, c.folder.rfind('/'))), std::string::npos)
          << "the message names the folder: " << message;
    }
  }
  EXPECT_EQ(ModeOf(target), 0700u);
}

TEST(FolderLockTest, ASecondHolderWaitsThenFailsClearly) {
  test_support::TemporaryFolder dir;
  desktop::PreparePrivateFolder(dir.Path());
  // Held by pointer so that reset() can release the lock in the middle of the test, before the
  // last try.
  auto first = std::make_unique<desktop::FolderLock>(
      desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(dir.Path()), milliseconds(0)));
  try {
    desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(dir.Path()), milliseconds(120));
    ADD_FAILURE() << "two holders at once";
  } catch (const desktop::DesktopError& error) {
    EXPECT_NE(std::string(error.what()).find("another run"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(dir.Path()), std::string::npos) << error.what();
  }
  first.reset();
  EXPECT_NO_THROW(
      desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(dir.Path()), milliseconds(0)));
}

TEST(FolderLockTest, TheWaitEndsWhenNoLongerWanted) {
  test_support::TemporaryFolder dir;
  const desktop::FolderLock first =
      desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(dir.Path()), milliseconds(0));
  int asked = 0;
  // The callback answers true on its first two calls and false on the third, which ends the wait
  // with its own exception type instead of the timeout's error.
  EXPECT_THROW(desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(dir.Path()),
                                            std::chrono::minutes(10), nullptr,
                                            [&asked] { return ++asked < 3; }),
               desktop::LockWaitAbandoned);
  EXPECT_EQ(asked, 3) << "asked at each try, long before the ten minutes";
}

TEST(FolderLockTest, MovedLockStaysHeld) {
  test_support::TemporaryFolder dir;
  desktop::FolderLock moved =
      desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(dir.Path()), milliseconds(0));
  // The moved-from object is still alive at the next try, so the refusal shows that the lock went
  // over to the new holder.
  desktop::FolderLock holder = std::move(moved);
  EXPECT_THROW(
      desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(dir.Path()), milliseconds(0)),
      desktop::DesktopError);
}

TEST(FolderLockTest, LockFileMustNotBeALink) {
  test_support::TemporaryFolder dir;
  const std::string target = dir.Write("target", "keep");
  // The link's target is an ordinary file that could be opened, so a lock that followed links
  // would succeed here.
  ASSERT_EQ(symlink(target.c_str(), desktop::FolderLock::LockFilePath(dir.Path()).c_str()), 0);
  EXPECT_THROW(
      desktop::FolderLock::Acquire(desktop::PreparePrivateFolder(dir.Path()), milliseconds(0)),
      desktop::DesktopError);
}

}  // namespace
