/*
 * Checks the listing of a folder through an open descriptor: hidden names are included, the
 * contents of subfolders are not, and a descriptor that is no folder gives nullopt instead of an
 * empty list.
 */
#include "platform/desktop/folder_entries.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/file_descriptor.h"
#include "tests/support/temporary_folder.h"

namespace desktop {
namespace {

TEST(FolderEntriesTest, NamesEverythingButTheFolderAndItsParent) {
  test_support::TemporaryFolder folder;
  folder.Write(".hidden", "");
  folder.Write("sub/inside", "");
  const FileDescriptor open_folder(open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY));
  // Read twice through one descriptor: each listing starts from the top.
  for (int listing = 0; listing < 2; ++listing) {
    std::optional<std::vector<std::string>> entries = FolderEntries(open_folder.get());
    ASSERT_TRUE(entries);
    // The file system leaves the order of the entries open, so they are sorted before the
    // comparison.
    std::sort(entries->begin(), entries->end());
    EXPECT_EQ(*entries, (std::vector<std::string>{".hidden", "sub"}));
  }
}

TEST(FolderEntriesTest, NothingForWhatIsNoOpenFolder) {
  test_support::TemporaryFolder folder;
  const FileDescriptor file(open(folder.Write("file", "x").c_str(), O_RDONLY));
  EXPECT_EQ(FolderEntries(file.get()), std::nullopt);
  EXPECT_EQ(FolderEntries(-1), std::nullopt);
}

}  // namespace
}  // namespace desktop
