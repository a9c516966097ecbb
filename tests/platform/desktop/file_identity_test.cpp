/*
 * Checks that paths are compared by the file they lead to, not by their spelling, and that paths a
 * run must not write to are refused with a reason. The fixture makes one file with a symbolic and
 * a hard link; the tests ask about these and about paths at which nothing exists yet.
 */
#include "platform/desktop/file_identity.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temporary_folder.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class FileIdentityTest : public testing::Test {
 protected:
  FileIdentityTest() {
    file_ = folder_.Write("kept/plan.otl", "outline");
    fs::create_symlink(file_, folder_ / "link.otl");
    fs::create_hard_link(file_, folder_ / "hard.otl");
  }

  test_support::TemporaryFolder folder_;
  std::string file_;
};

TEST_F(FileIdentityTest, OneFileHoweverItsPathIsWritten) {
  const struct {
    std::string other;
    bool same;
  } cases[] = {
      {file_, true},
      {folder_ / "link.otl", true},
      {folder_ / "hard.otl", true},
      {folder_ / "kept/../kept/plan.otl", true},
      {folder_ / "kept/other.otl", false},  // not there: compared by path
      {folder_ / "kept", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSameFile(file_, c.other), c.same) << c.other;
  }
  // The folder `new` does not exist, so the file system cannot resolve the "..": it has to be
  // taken out of the path as text.
  EXPECT_TRUE(IsSameFile(folder_ / "new/../new.otl", folder_ / "new.otl"))
      << "two spellings of a file not there yet";
}

TEST_F(FileIdentityTest, InAFolderHoweverEitherIsReached) {
  fs::create_directory_symlink(folder_ / "kept", folder_ / "linked");
  EXPECT_TRUE(IsInFolder(file_, folder_ / "kept"));
  EXPECT_TRUE(IsInFolder(folder_ / "linked/new.xlsx", folder_ / "kept"));
  // Neither `deeper` nor the file exists, and the folder is given by its link, so both sides have
  // to be resolved as far as they exist.
  EXPECT_TRUE(IsInFolder(folder_ / "kept/deeper/new.xlsx", folder_ / "linked"));
  EXPECT_FALSE(IsInFolder(folder_ / "report.xlsx", folder_ / "kept"));
  EXPECT_FALSE(IsInFolder(file_, ""));
  EXPECT_FALSE(IsInFolder(file_, folder_ / "missing"));
}

TEST_F(FileIdentityTest, SaysWhyAProtectedPathIsNoTarget) {
  const ProtectedPaths protected_paths{{file_}, folder_ / "private"};
  fs::create_directory(folder_ / "private");
  EXPECT_EQ(ProtectedPathProblem(folder_ / "report.xlsx", protected_paths), std::nullopt);
  // The link's own path is not in the list; it is refused because it leads to the outline that is.
  EXPECT_EQ(ProtectedPathProblem(folder_ / "link.otl", protected_paths),
            "it is one of the files this run reads or a server's catalog keeps, which are never "
            "replaced");
  EXPECT_EQ(ProtectedPathProblem(folder_ / "private/outlines.lock", protected_paths),
            "it is in the folder of this program's temporary files (" + (folder_ / "private") +
                "), where nothing is saved");
}

}  // namespace
}  // namespace desktop
