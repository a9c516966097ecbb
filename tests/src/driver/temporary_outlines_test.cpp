/*
 * Tests that hand out paths for two fetched outlines inside a private folder, and delete leftovers
 * there. The fixture pairs a sandbox with the object under test and can replace the folder by a
 * link between two calls. The tests write through the returned paths, or plant files beforehand,
 * then compare what the folders hold. Paths must lead to the folder that was checked, whatever its
 * name points to later.
 */
#include "src/driver/temporary_outlines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/desktop_error.h"
#include "tests/src/driver/driver_sandbox.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

class TemporaryOutlinesTest : public testing::Test {
 protected:
  // What someone who may write in the folder above the private one can do
  // once it has been checked: move it away and put a link to a folder of
  // their own in its place, which holds a forged outline.
  void SwapThePrivateFolder() {
    // The folder must exist by now, so a test calls PathFor first; otherwise the rename throws.
    const std::string folder = sandbox_.PrivateFolder();
    // Moving the folder away frees its name, which the link below needs.
    fs::rename(folder, moved_);
    fs::create_directory(forged_);
    std::ofstream(forged_ + "/Outline2.otl") << "forged";
    fs::create_directory_symlink(forged_, folder);
  }

  // Declared first because moved_ and forged_ are built from it; it is also destroyed last, after
  // files_.
  DriverSandbox sandbox_;
  driver::TemporaryOutlines files_{std::chrono::milliseconds(0)};
  const std::string moved_ = sandbox_.Dir() / "cache/moved";
  const std::string forged_ = sandbox_.Dir() / "cache/forged";
};

TEST_F(TemporaryOutlinesTest, AFolderSwappedAfterItsCheckChangesNothing) {
  const std::string original = files_.PathFor(driver::OutlineSide::kOriginal);
  SwapThePrivateFolder();
  // Asked for after the swap: a path going through the folder's name would overwrite the forged
  // Outline2.otl.
  const std::string modified = files_.PathFor(driver::OutlineSide::kModified);
  std::ofstream(original) << "fetched original";
  std::ofstream(modified) << "fetched modified";

  EXPECT_EQ(test_support::FileContent(moved_ + "/Outline1.otl"), "fetched original");
  EXPECT_EQ(test_support::FileContent(moved_ + "/Outline2.otl"), "fetched modified");
  EXPECT_EQ(test_support::FileContent(forged_ + "/Outline2.otl"), "forged");
  EXPECT_FALSE(fs::exists(forged_ + "/Outline1.otl"));
  EXPECT_FALSE(fs::exists(forged_ + "/outlines.lock")) << "the lock is in the checked folder";
}

TEST_F(TemporaryOutlinesTest, RemovesWhatAKilledFetchLeftOnceItHoldsTheLock) {
  const std::string folder = sandbox_.PrivateFolder();
  fs::create_directories(folder);
  // Only the first two names, ending in sixteen hexadecimal digits, are expected to go; a similar
  // name with another ending stays, as does a finished outline.
  for (const char* name :
       {".Outline1.otl.tmp-0123456789abcdef", ".Outline2.otl.tmp-fedcba9876543210",
        ".Outline2.otl.tmp-mine", "Outline2.otl", "notes.txt"}) {
    std::ofstream(folder + "/" + name) << "left";
  }
  files_.PathFor(driver::OutlineSide::kOriginal);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{".Outline2.otl.tmp-mine", "Outline2.otl", "notes.txt",
                                         "outlines.lock"}));
}

TEST_F(TemporaryOutlinesTest, AFileThatCannotBeDeletedIsNamedByItsFolder) {
  const std::string path = files_.PathFor(driver::OutlineSide::kOriginal);
  // A folder that is not empty stands where the file would be, so a plain delete fails.
  fs::create_directories(sandbox_.TemporaryOutline(1) + "/inside");
  try {
    driver::DeleteLeftoverFile(path);
    ADD_FAILURE() << "deleted a folder";
  } catch (const desktop::DesktopError& error) {
    EXPECT_THAT(error.what(),
                AllOf(HasSubstr(sandbox_.TemporaryOutline(1)), Not(HasSubstr("/proc/"))));
  }
}

}  // namespace
