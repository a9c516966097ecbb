/*
 * Checks on real files in a temporary folder that a target is either replaced whole or left as it
 * was. Simple replacements go through the fixture's Replace, which hands back the error text of
 * WriteFileAtomically; the rest build an AtomicFileWriter, fill it by Write, CopyFrom or a write
 * by name to StagedPath, and then call Commit. The fixture's Entries afterwards shows whether
 * anything temporary is left beside the target. Where that depends on the writer's destructor, the
 * writer lives in an inner block and the folder is listed after it.
 */
#include "platform/desktop/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/file_content.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/other_user.h"
#include "tests/support/temporary_folder.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class AtomicFileTest : public ::testing::Test {
 protected:
  // folder_ is opened from temp_'s path, so temp_ has to stay declared first: members are
  // initialized in the order of their declaration.
  AtomicFileTest() : folder_(open(temp_.Path().c_str(), O_RDONLY | O_DIRECTORY)) {}

  std::string Replace(const std::string& name, std::string_view content, unsigned mode = 0600) {
    return WriteFileAtomically(folder_.get(), temp_.Path().string(), name, content, mode);
  }
  // Everything in the folder: a failed replacement must leave no temporary file.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, and the tests compare whole lists and index into
    // them.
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

  // With no umask, a permission bit beyond 0600 that the file was created with would show in the
  // mode check below. The old umask is put back before the next assertion, which could leave the
  // test early.
  const mode_t saved_umask = umask(0);
  const std::string error = Replace("users.ini", "new content");
  umask(saved_umask);

  ASSERT_EQ(error, "");
  EXPECT_EQ(test_support::FileContent(target), "new content");
  struct stat after {};
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  // A new file took the name. The reader still holds the old one open, so its inode number cannot
  // have been given out again.
  EXPECT_NE(after.st_ino, before.st_ino);
  std::ostringstream seen;
  seen << reader.rdbuf();
  EXPECT_EQ(seen.str(), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"users.ini"});
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  temp_.Write("users.ini", "old");
  // The file-size limit makes the write fail part-way, as a full disk would.
  std::string error;
  {
    // The first 1000 of the 5000 bytes fit, so the failure comes when the temporary file already
    // has content. The block ends the limit before the checks.
    const test_support::FileSizeLimit limit(1000);
    error = Replace("users.ini", std::string(5000, 'x'));
  }

  EXPECT_THAT(error, HasSubstr("cannot write " + temp_.Path().string() + "/users.ini"));
  EXPECT_EQ(test_support::FileContent(temp_.Path() / "users.ini"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"users.ini"});
}

TEST_F(AtomicFileTest, AFolderInThePlaceOfTheTargetIsNotReplaced) {
  // A file cannot be renamed over a folder, so the content is written well and only the last step
  // fails: hence "cannot replace" and not "cannot write".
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

// What a library does that can only write files by name.
bool WriteByName(const std::string& path, const std::string& content) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // fclose stands first so that the file is closed after a short write too; it also reports a
  // failure to flush what fwrite only buffered.
  return std::fclose(file) == 0 && written;
}

TEST_F(AtomicFileTest, StagesInAFolderOfItsOwnThatOnlyTheUserMayEnter) {
  temp_.Write("report.xlsx", "old");
  {
    AtomicFileWriter writer(folder_.get(), temp_.Path().string(), "report.xlsx", std::nullopt,
                            Staging::kPrivateFolder);
    ASSERT_TRUE(writer.ok()) << writer.Error();
    struct stat staging {};
    ASSERT_EQ(fstat(writer.StagingFolder(), &staging), 0);
    EXPECT_TRUE(S_ISDIR(staging.st_mode));
    EXPECT_EQ(staging.st_mode & 07777, 0700u);
    EXPECT_EQ(staging.st_uid, geteuid());
    ASSERT_EQ(Entries().size(), 2u) << "the target and the private folder beside it";
    // The dot sorts before the "r" of report.xlsx, so the private folder is the first entry; rfind
    // from position 0 tests for the prefix.
    EXPECT_EQ(fs::path(Entries()[0]).string().rfind(".outline-delta-", 0), 0u);

    ASSERT_TRUE(WriteByName(writer.StagedPath(), "new"));
    ASSERT_TRUE(writer.Commit()) << writer.Error();
  }
  EXPECT_EQ(test_support::FileContent(temp_.Path() / "report.xlsx"), "new");
  EXPECT_EQ(Entries(), std::vector<std::string>{"report.xlsx"});
}

TEST_F(AtomicFileTest, AWriterThatDoesNotCommitTakesItsPrivateFolderAlong) {
  {
    AtomicFileWriter writer(folder_.get(), temp_.Path().string(), "report.xlsx", std::nullopt,
                            Staging::kPrivateFolder);
    ASSERT_TRUE(WriteByName(writer.StagedPath(), "partial"));
    // What a library leaves of its own temporary files goes too.
    ASSERT_EQ(close(openat(writer.StagingFolder(), "library.tmp", O_WRONLY | O_CREAT, 0600)), 0);
  }
  EXPECT_TRUE(Entries().empty());
}

// A killed writer leaves its private folder; the next writer into the same
// folder removes it, but never the folder of a writer still at work.
TEST_F(AtomicFileTest, AWriterRemovesThePrivateFoldersThatKilledWritersLeft) {
  // The name has the prefix and sixteen hexadecimal digits, and the folder holds a file, so
  // removing it means emptying it first. The folder made next has the prefix but no such digits,
  // and has to stay.
  temp_.Write(".outline-delta-0123456789abcdef/report.xlsx", "left by a killed writer");
  fs::create_directory(temp_.Path() / ".outline-delta-notours");
  AtomicFileWriter live(folder_.get(), temp_.Path().string(), "other.xlsx", std::nullopt,
                        Staging::kPrivateFolder);
  ASSERT_TRUE(live.ok()) << live.Error();
  EXPECT_FALSE(fs::exists(temp_.Path() / ".outline-delta-0123456789abcdef"));
  ASSERT_EQ(Entries().size(), 2u) << "the live writer's folder and the one not named as ours";
  {
    AtomicFileWriter next(folder_.get(), temp_.Path().string(), "report.xlsx", std::nullopt,
                          Staging::kPrivateFolder);
    ASSERT_TRUE(next.ok()) << next.Error();
    EXPECT_EQ(Entries().size(), 3u) << "the live writer's folder stays";
  }
  // The sweep by the next writer must not have harmed the live one: it can still stage and commit.
  ASSERT_TRUE(WriteByName(live.StagedPath(), "new"));
  EXPECT_TRUE(live.Commit()) << live.Error();
  EXPECT_EQ(Entries(), (std::vector<std::string>{".outline-delta-notours", "other.xlsx"}));
}

TEST_F(AtomicFileTest, NeverRenamesALinkThatTookThePlaceOfTheTemporaryFile) {
  const std::string victim = temp_.Write("victim", "keep");
  for (const Staging staging : {Staging::kBesideTarget, Staging::kPrivateFolder}) {
    AtomicFileWriter writer(folder_.get(), temp_.Path().string(), "report.xlsx", 0644, staging);
    ASSERT_TRUE(writer.Write("new"));
    const std::string staged = writer.StagedPath();
    // rename moves a link itself, so a Commit that went by the name alone would leave report.xlsx
    // as a link to the victim.
    ASSERT_EQ(unlink(staged.c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), staged.c_str()), 0);
    EXPECT_FALSE(writer.Commit());
    EXPECT_THAT(writer.Error(), HasSubstr("was replaced"));
  }
  EXPECT_FALSE(fs::exists(temp_.Path() / "report.xlsx"));
  EXPECT_EQ(test_support::FileContent(victim), "keep");
  // The planted link is gone as well, and removing it did not touch the file it points to.
  EXPECT_EQ(Entries(), std::vector<std::string>{"victim"});
}

// Another user who may write in the target's folder swaps what the writer
// made there for a link to a file of the user's, between the moment it is
// made and the moment a library opens it by name.
TEST_F(AtomicFileTest, AnotherUserCannotRedirectAWriteByNameInAFolderAnyoneMayWrite) {
  if (const auto reason = test_support::WhyNoOtherUser()) GTEST_SKIP() << *reason;
  const fs::path shared = temp_.Path() / "shared";
  const fs::path own = temp_.Path() / "own";
  fs::create_directory(shared);
  fs::create_directory(own);
  // Others may pass through the temporary folder but not list it; without this the other user
  // could not reach the shared folder.
  ASSERT_EQ(chmod(temp_.Path().c_str(), 0711), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);  // not sticky: anyone may rename anything
  const std::string victim = temp_.Write("own/victim", "keep");
  FileDescriptor shared_folder(open(shared.c_str(), O_RDONLY | O_DIRECTORY));

  AtomicFileWriter writer(shared_folder.get(), shared.string(), "report.xlsx", std::nullopt,
                          Staging::kPrivateFolder);
  ASSERT_TRUE(writer.ok()) << writer.Error();
  // The bits of the result tell two failures apart: 1 when something inside the private folder
  // could be changed, 2 when the swap did not work, which would leave the checks after it without
  // meaning.
  const int attack = test_support::RunAsOtherUser([&] {
    int result = 0;
    // Inside the private folder nothing can be changed ...
    for (const auto& entry : fs::directory_iterator(shared)) {
      const std::string inside = entry.path().string() + "/report.xlsx";
      if (unlink(inside.c_str()) == 0 || symlink(victim.c_str(), inside.c_str()) == 0) result |= 1;
    }
    // ... but the folder itself can be moved away and a link put in its name.
    for (const auto& entry : fs::directory_iterator(shared)) {
      const std::string name = entry.path().string();
      if (rename(name.c_str(), (name + ".moved").c_str()) != 0) result |= 2;
      if (symlink(own.c_str(), name.c_str()) != 0) result |= 2;
    }
    return result;
  });
  ASSERT_EQ(attack, 0) << "1: the private folder let another user in; 2: the swap failed";

  // The private folder's name now leads to `own`, so StagedPath has to reach the folder by
  // something other than that name.
  EXPECT_TRUE(WriteByName(writer.StagedPath(), "report"));
  EXPECT_TRUE(writer.Commit()) << writer.Error();
  EXPECT_EQ(test_support::FileContent(victim), "keep");
  EXPECT_EQ(test_support::FileContent(shared / "report.xlsx"), "report");
  // The victim alone makes 1; a redirected report.xlsx would make it 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 1)
      << "nothing was written beside the victim";
}

}  // namespace
}  // namespace desktop
