#include "platform/desktop/open_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/desktop/file_descriptor.h"
#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace {

// When pipe() fails, both ends keep their default state, so the first test asserts valid() before
// it relies on them.
struct Pipe {
  Pipe() {
    int ends[2];
    if (::pipe(ends) == 0) {
      read_end = desktop::FileDescriptor(ends[0]);
      write_end = desktop::FileDescriptor(ends[1]);
    }
  }
  desktop::FileDescriptor read_end;
  desktop::FileDescriptor write_end;
};

std::string DescriptorPath(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

TEST(OpenStreamTest, APathNamesTheStreamItLeadsTo) {
  Pipe pipe;
  Pipe other;
  ASSERT_TRUE(pipe.write_end.valid() && other.write_end.valid());
  const test_support::TemporaryFolder folder;
  const std::string file = folder.Write("report.xlsx", "old");
  const desktop::FileDescriptor open_file(::open(file.c_str(), O_WRONLY));

  EXPECT_TRUE(desktop::NamesOpenStream(DescriptorPath(pipe.write_end.get()), pipe.write_end.get()));
  EXPECT_FALSE(
      desktop::NamesOpenStream(DescriptorPath(other.write_end.get()), pipe.write_end.get()))
      << "another pipe";
  EXPECT_FALSE(desktop::NamesOpenStream(file, open_file.get()))
      << "a regular file is replaced by its path instead";
  EXPECT_FALSE(desktop::NamesOpenStream(folder / "missing", pipe.write_end.get()));
  // The path does lead to a pipe here, but -1 is no open descriptor that it could match.
  EXPECT_FALSE(desktop::NamesOpenStream(DescriptorPath(pipe.write_end.get()), -1));
}

TEST(OpenStreamTest, CopiesEverythingLeftToRead) {
  const test_support::TemporaryFolder folder;
  // More than one read of the copy takes.
  const std::string content(200000, 'x');
  const desktop::FileDescriptor source(::open(folder.Write("in", content).c_str(), O_RDONLY));
  const desktop::FileDescriptor target(
      ::open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
  ASSERT_EQ(desktop::CopyToStream(source.get(), target.get()), 0);
  EXPECT_EQ(test_support::FileContent(folder / "out"), content);
}

TEST(OpenStreamTest, AReaderThatWentAwayFailsTheCopy) {
  // Without SIGPIPE the write itself fails, and that is what is told.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  Pipe pipe;
  // With the read end closed, the write fails at once. Otherwise the eight bytes would simply wait
  // in the pipe's buffer and the copy would succeed.
  pipe.read_end.Reset();
  const test_support::TemporaryFolder folder;
  const desktop::FileDescriptor source(::open(folder.Write("in", "workbook").c_str(), O_RDONLY));
  EXPECT_EQ(desktop::CopyToStream(source.get(), pipe.write_end.get()), EPIPE);
  // The handling of a signal belongs to the whole process, so later tests need the old one back.
  std::signal(SIGPIPE, previous);
}

}  // namespace
