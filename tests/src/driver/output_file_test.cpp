#include "src/driver/output_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace driver {
namespace {

namespace fs = std::filesystem;

const std::string kLine =
    R"({"sheet":"Sheet1","member":"Jan","change":"Added UDA \"Flow\"","kind":"Added UDA","property":"UDA","new":"Flow"})"
    "\n";

// The output is written in pieces, as the outputs write theirs.
class OutputFileTest : public testing::Test {
 protected:
  std::optional<std::string> Write(const std::string& path) {
    return WriteOutputFile(
        "the JSON rows", path, out_,
        [](const report::TextWriter& write) {
          const std::string_view line = kLine;
          return write(line.substr(0, 10)) && write(line.substr(10));
        },
        protected_);
  }

  std::ostringstream out_;
  test_support::TemporaryFolder folder_;
  desktop::ProtectedPaths protected_;
};

TEST_F(OutputFileTest, WritesTheRowsToStandardOutputForADash) {
  EXPECT_EQ(Write("-"), std::nullopt);
  EXPECT_EQ(out_.str(), kLine);
}

// A new file gets the permissions of any new file; an existing one keeps its
// own, and a link keeps pointing at the file it names, which is replaced.
TEST_F(OutputFileTest, ReplacesAFileWholeKeepingItsPermissionsAndLinks) {
  const std::string fresh = folder_ / "fresh.jsonl";
  const mode_t umask_before = ::umask(027);
  EXPECT_EQ(Write(fresh), std::nullopt);
  ::umask(umask_before);
  EXPECT_EQ(test_support::FileContent(fresh), kLine);
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));

  const std::string kept = folder_.Write("kept.jsonl", "old rows\n");
  fs::permissions(kept, fs::perms(0640));
  const std::string link = folder_ / "link.jsonl";
  fs::create_symlink(kept, link);
  EXPECT_EQ(Write(link), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test_support::FileContent(kept), kLine);
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0640));
  EXPECT_EQ(out_.str(), "");
}

TEST_F(OutputFileTest, RefusesWhatIsNoRegularFileAndLeavesItAsItWas) {
  fs::create_directory(folder_ / "folder");
  fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {folder_ / "folder", "it is a folder"},
      {folder_ / "folder/", "the path names a folder, not a file"},
      {"/dev/null", "it is not a regular file but a device, pipe or socket"},
      {folder_ / "dangling", "it is a symbolic link to no file"},
      {folder_ / "missing/rows.jsonl", "No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Write(c.path), "cannot write the JSON rows to \"" + c.path + "\": " + c.cause);
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "folder"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "dangling"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(folder_.Entries(), (std::set<std::string>{"dangling", "folder"}));
}

// The rows never replace what the run reads or keeps: an outline, a file of
// a server's catalog, anything in the private folder of the temporary
// outlines (its lock, the temporary outlines), however the path reaches it.
TEST_F(OutputFileTest, RefusesTheFilesOfTheRunAndOfTheCatalogs) {
  const std::string stored = folder_.Write("catalog/Sales/Plan/Plan.otl", "stored outline");
  const std::string lock = folder_.Write("private/outlines.lock", "");
  fs::create_symlink(stored, folder_ / "link.jsonl");
  protected_ = {{stored}, folder_ / "private"};
  const std::string kept =
      "it is one of the files this run reads or a server's catalog keeps, "
      "which are never replaced";
  const std::string inside = "it is in the folder of this program's temporary files (" +
                             (folder_ / "private") + "), where nothing is saved";
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {stored, kept},
      {folder_ / "link.jsonl", kept},
      {folder_ / "catalog/Sales/../Sales/Plan/Plan.otl", kept},
      {lock, inside},
      {folder_ / "private/Outline2.otl", inside},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Write(c.path), "cannot write the JSON rows to \"" + c.path + "\": " + c.cause);
  }
  EXPECT_EQ(test_support::FileContent(stored), "stored outline");
  EXPECT_EQ(test_support::FileContent(lock), "");
  EXPECT_FALSE(fs::exists(folder_ / "private/Outline2.otl"));
}

}  // namespace
}  // namespace driver
