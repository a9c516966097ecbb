/*
 * Checks that output written to a file descriptor is either complete or known to have failed, with
 * the cause. /dev/full and a descriptor that is not open provide the failures. Text goes into a
 * DescriptorStream, OutputFailure or Close tells whether it arrived, and CloseStandardOutput turns
 * a failure into a line on the error stream and an exit status.
 */
#include "platform/desktop/descriptor_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace desktop {
namespace {

// A descriptor number that no file holds.
constexpr int kNeverOpen = 1000;

TEST(DescriptorStreamTest, WritesEverythingAndClosesCleanly) {
  test_support::TemporaryFolder folder;
  const std::string path = folder / "out.txt";
  DescriptorStream out(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
  const std::string line(100000, 'x');
  out << line << "\n";
  EXPECT_EQ(OutputFailure(out), std::nullopt);
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(test_support::FileContent(path), line + "\n");
}

TEST(DescriptorStreamTest, KeepsTheCauseOfTheFirstFailedWrite) {
  const struct {
    int descriptor;
    int error_number;
  } cases[] = {{open("/dev/full", O_WRONLY), ENOSPC}, {kNeverOpen, EBADF}};
  for (const auto& c : cases) {
    DescriptorStream out(c.descriptor);
    out << "lost";
    EXPECT_EQ(OutputFailure(out), std::strerror(c.error_number));
    EXPECT_EQ(out.ErrorNumber(), c.error_number);
    // Close still returns false after OutputFailure has told of the failure.
    EXPECT_FALSE(out.Close());
  }
}

TEST(DescriptorStreamTest, AClosedStreamThatNothingWasWrittenToLosesNothing) {
  // Closing this descriptor fails with EBADF, yet no output is lost, so neither Close nor the exit
  // status may report it.
  DescriptorStream out(kNeverOpen);
  EXPECT_TRUE(out.Close());
  std::ostringstream err;
  EXPECT_EQ(CloseStandardOutput(out, 0, "program", err), 0);
  EXPECT_EQ(err.str(), "");
}

TEST(CloseStandardOutputTest, ReportsAFailureOnceAndFailsASuccess) {
  {
    DescriptorStream out(open("/dev/full", O_WRONLY));
    out << "lost";
    std::ostringstream err;
    EXPECT_EQ(CloseStandardOutput(out, 0, "program", err), 1);
    EXPECT_EQ(err.str(), "program: cannot write to standard output: " +
                             std::string(std::strerror(ENOSPC)) + "\n");
  }
  {
    // Reported already by the program: its own line and status stand.
    DescriptorStream out(open("/dev/full", O_WRONLY));
    out << "lost";
    // This call is the difference from the block above: a failure the program has asked about is
    // not printed again, and its status 2 is kept.
    ASSERT_TRUE(OutputFailure(out));
    std::ostringstream err;
    EXPECT_EQ(CloseStandardOutput(out, 2, "program", err), 2);
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
}  // namespace desktop
