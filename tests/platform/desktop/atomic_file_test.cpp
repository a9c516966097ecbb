#include "platform/desktop/atomic_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() : folder_(open(temp_.Path().c_str(), O_RDONLY | O_DIRECTORY)) {}

  std::string Replace(const std::string& name, std::string_view content, unsigned mode = 0600) {
    return ReplaceFile(folder_.get(), temp_.Path().string(), name, content, mode);
  }
  // Everything in the folder: a failed replacement must leave no temporary file.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TemporaryFolder temp_;
  FileDescriptor folder_;
};

TEST_F(AtomicFileTest, ReplacesTheFileByANewOneWithExactlyTheModeAsked) {
  temp_.Write("users.ini", "old");
  const fs::path target = temp_.Path() / "users.ini";
  struct stat before {};
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  // A reader that holds the old file keeps reading the old content whole.
  std::ifstream reader(target, std::ios::binary);

  const mode_t saved_umask = umask(0);
  const std::string error = Replace("users.ini", "new content");
  umask(saved_umask);

  ASSERT_EQ(error, "");
  EXPECT_EQ(test_support::FileContent(target), "new content");
  struct stat after {};
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_NE(after.st_ino, before.st_ino);
  std::ostringstream seen;
  seen << reader.rdbuf();
  EXPECT_EQ(seen.str(), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"users.ini"});
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  temp_.Write("users.ini", "old");
  // The file-size limit makes the write fail part-way, as a full disk would.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = Replace("users.ini", std::string(5000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);

  EXPECT_THAT(error, HasSubstr("cannot write " + temp_.Path().string() + "/users.ini"));
  EXPECT_EQ(test_support::FileContent(temp_.Path() / "users.ini"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"users.ini"});
}

TEST_F(AtomicFileTest, AFolderInThePlaceOfTheTargetIsNotReplaced) {
  fs::create_directories(temp_.Path() / "target" / "inside");
  const std::string error = Replace("target", "content");
  EXPECT_THAT(error, HasSubstr("cannot replace " + temp_.Path().string() + "/target"));
  EXPECT_TRUE(fs::is_directory(temp_.Path() / "target" / "inside"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, AnUncommittedWriterLeavesNothingBehind) {
  {
    AtomicFileWriter writer(folder_.get(), temp_.Path().string(), "never.otl", 0600);
    EXPECT_TRUE(writer.Write("partial"));
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(AtomicFileTest, CopiesAFileLargerThanItsBufferExactly) {
  std::string large;
  for (int i = 0; large.size() < 2'500'000; ++i) large += std::to_string(i) + "\n";
  const std::string source_path = temp_.Write("source", large);
  FileDescriptor source(open(source_path.c_str(), O_RDONLY));
  AtomicFileWriter writer(folder_.get(), temp_.Path().string(), "copy", 0600);
  EXPECT_TRUE(writer.CopyFrom(source.get(), source_path));
  ASSERT_TRUE(writer.Commit()) << writer.Error();
  EXPECT_EQ(test_support::FileContent(temp_.Path() / "copy"), large);
}

}  // namespace
}  // namespace desktop
