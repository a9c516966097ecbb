/*
 * Checks that, while a LibraryTemporaryFiles object lives, the workbook library's temporary files
 * are made through it in the folder whose descriptor it was given. The tests call the library's
 * own lxw_tmpfile, use and close the stream, and then ask the object for its count or its first
 * error. With no such object alive, the call must fail.
 */
#include "platform/sheet/library_temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <xlsxwriter/utility.h>

#include "platform/desktop/file_descriptor.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temporary_folder.h"

namespace {

class LibraryTemporaryFilesTest : public ::testing::Test {
 protected:
  LibraryTemporaryFilesTest()
      : folder_(open(folder_path_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

  // The library's way to its temporary files, which asks for a folder of its
  // own choice: the one it is given is never used.
  static FILE* LibraryFile() {
    static char elsewhere[] = "/tmp";
    return lxw_tmpfile(elsewhere);
  }

  // Declared before folder_, because the constructor opens this path to initialize the descriptor.
  test_support::TemporaryFolder folder_path_;
  desktop::FileDescriptor folder_;
};

TEST_F(LibraryTemporaryFilesTest, MakesFilesThatLeaveNoNameBehindAndReadBackWhatWasWritten) {
  sheet::LibraryTemporaryFiles files(folder_.get());
  FILE* file = LibraryFile();
  ASSERT_NE(file, nullptr);
  const std::string data(100000, 'x');
  ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), file), data.size());
  std::rewind(file);
  // One byte more than was written, so surplus data in the file would show in the count read.
  std::string read(data.size() + 1, '\0');
  EXPECT_EQ(std::fread(read.data(), 1, read.size(), file), data.size());
  EXPECT_EQ(std::fclose(file), 0);

  EXPECT_EQ(read.substr(0, data.size()), data);
  EXPECT_EQ(files.ErrorNumber(), 0);
  EXPECT_EQ(files.FilesMade(), 1);
  EXPECT_TRUE(folder_path_.Entries().empty());
}

TEST_F(LibraryTemporaryFilesTest, KeepsTheFirstFailedWrite) {
  sheet::LibraryTemporaryFiles files(folder_.get());
  FILE* file = LibraryFile();
  ASSERT_NE(file, nullptr);
  {
    // Lifted at the end of the block. 10000 bytes exceed the 4096 allowed, and the flush forces
    // out what stdio still buffers while the limit holds.
    const test_support::FileSizeLimit limit(4096);
    const std::string data(10000, 'x');
    std::fwrite(data.data(), 1, data.size(), file);
    std::fflush(file);
  }
  std::fclose(file);
  EXPECT_EQ(files.ErrorNumber(), EFBIG);
  EXPECT_STREQ(files.FailedStep(), "write the temporary data of the workbook");
}

TEST_F(LibraryTemporaryFilesTest, MakesNoFileOutsideASave) {
  // Cleared first, so that EINVAL can come from this call alone.
  errno = 0;
  EXPECT_EQ(LibraryFile(), nullptr);
  EXPECT_EQ(errno, EINVAL);
}

}  // namespace
