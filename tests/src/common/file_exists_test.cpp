/*
 * Checks common::FileExists against real entries in a temporary folder: it must say true for a
 * regular file, directly or through a link, and false for hidden names, folders, pipes, devices
 * and paths that lead nowhere. The fixture owns the folder, the test fills it, and a table then
 * pairs each path with its answer.
 */
#include "src/common/file_exists.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/temporary_folder.h"

namespace {

class FileExistsTest : public testing::Test {
 protected:
  std::string Make(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "x";
    return path;
  }

  test_support::TemporaryFolder folder_;
  // Taken from `folder_`, which must therefore be declared first.
  const std::string dir_ = folder_.Path().string();
};

TEST_F(FileExistsTest, TrueOnlyForVisibleRegularFiles) {
  const std::string plain = Make("Outline1.otl");
  const std::string hidden = Make(".hidden.otl");
  mkdir((dir_ + "/folder").c_str(), 0700);
  mkdir((dir_ + "/.cache").c_str(), 0700);
  std::ofstream(dir_ + "/.cache/inside.otl") << "x";
  ASSERT_EQ(symlink(plain.c_str(), (dir_ + "/link.otl").c_str()), 0);
  ASSERT_EQ(symlink((dir_ + "/folder").c_str(), (dir_ + "/link-to-folder").c_str()), 0);
  // symlink does not look at its target, so a link to nothing can be made.
  ASSERT_EQ(symlink((dir_ + "/missing").c_str(), (dir_ + "/dangling").c_str()), 0);
  // Opening a pipe to read waits for a writer, so a check that opened the path could hang here.
  mkfifo((dir_ + "/pipe").c_str(), 0600);

  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {plain, true},
      {dir_ + "/.cache/inside.otl", true},  // only the name itself counts as hidden
      {dir_ + "/link.otl", true},
      {hidden, false},
      {dir_ + "/folder", false},
      {dir_ + "/folder/", false},
      {dir_ + "/link-to-folder", false},
      {dir_ + "/dangling", false},
      {dir_ + "/pipe", false},
      {"/dev/null", false},
      {dir_ + "/missing.otl", false},
      {plain + "/below-a-file", false},
      {"", false},
      {std::string(5000, 'a'), false},
  };
  for (const auto& c : cases) {
    // Only the first 100 characters are printed, because one path has 5000.
    EXPECT_EQ(common::FileExists(c.path), c.exists) << c.path.substr(0, 100);
  }
}

}  // namespace
