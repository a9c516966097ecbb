/*
 * Checks how a password is read from plain input and from a terminal. The line tests fill a pipe
 * and close its write end first, so the reader meets the end of the input instead of waiting. For
 * the prompt, a second thread plays the person at the master side of a pseudo-terminal and records
 * what is shown, while the test itself calls AskPassword on the other side.
 */
#include "platform/desktop/terminal_password.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/desktop/file_descriptor.h"

namespace desktop {
namespace {

// `input` as what a pipe holds, for reading from its other end.
FileDescriptor PipeHolding(const std::string& input) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  // Nobody reads yet, so the input has to fit into the pipe's buffer; a longer one would block
  // here.
  EXPECT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(ends[1]);
  return FileDescriptor(ends[0]);
}

TEST(ReadPasswordLineTest, TakesOneLineAndNothingAfterIt) {
  const FileDescriptor input = PipeHolding("first secret\r\nsecond\n");
  std::string password;
  std::string error;
  ASSERT_TRUE(ReadPasswordLine(input.get(), password, error)) << error;
  EXPECT_EQ(password, "first secret");
  // The second call finds its line only if the first took nothing beyond its own line end. Bytes
  // read too far from a pipe cannot be put back.
  ASSERT_TRUE(ReadPasswordLine(input.get(), password, error)) << error;
  EXPECT_EQ(password, "second");
}

TEST(ReadPasswordLineTest, RefusesAnEndedInputAndAnOverlongLine) {
  // The overlong line is just one byte above the limit, the shortest that has to be refused.
  const struct {
    std::string input;
    std::string error;
  } cases[] = {
      {"", "no password was given: the input ended"},
      {std::string(kMaxPasswordBytes + 1, 'x') + "\n",
       "the password is longer than " + std::to_string(kMaxPasswordBytes) + " bytes"},
  };
  for (const auto& c : cases) {
    const FileDescriptor input = PipeHolding(c.input);
    // Filled beforehand, so that the check below shows that a refusal empties the caller's string.
    std::string password = "left over";
    std::string error;
    EXPECT_FALSE(ReadPasswordLine(input.get(), password, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(password, "");
  }
}

// On a pseudo-terminal, typed once the prompt is shown, as a person would:
// the password is not shown, and the terminal echoes again afterwards.
TEST(AskPasswordTest, ReadsWithTheEchoOffAndGivesItBack) {
  const FileDescriptor master(posix_openpt(O_RDWR | O_NOCTTY));
  ASSERT_TRUE(master.valid());
  ASSERT_EQ(grantpt(master.get()), 0);
  ASSERT_EQ(unlockpt(master.get()), 0);
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test program.
  const FileDescriptor terminal(open(ptsname(master.get()), O_RDWR | O_NOCTTY));
  ASSERT_TRUE(terminal.valid());
  std::string shown;
  std::thread person([&] {
    pollfd ready{master.get(), POLLIN, 0};
    bool typed = false;
    // Waits up to five seconds for the prompt. After the typing, 200 ms without output end the
    // loop, which leaves time for an unwanted echo to be recorded.
    while (poll(&ready, 1, typed ? 200 : 5000) > 0) {
      char buffer[256];
      const ssize_t got = read(master.get(), buffer, sizeof buffer);
      if (got <= 0) break;
      shown.append(buffer, static_cast<size_t>(got));
      // The prompt may arrive in pieces, so it is searched for in all that was shown so far.
      if (!typed && shown.find("Password: ") != std::string::npos) {
        typed = write(master.get(), "s3cret\n", 7) == 7;
      }
    }
  });
  std::string password;
  std::string error;
  const bool asked = AskPassword(terminal.get(), terminal.get(), "Password: ", password, error);
  // The thread writes to shown, so the string may be read only after the join.
  person.join();
  ASSERT_TRUE(asked) << error;
  EXPECT_EQ(password, "s3cret");
  EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
  termios settings{};
  ASSERT_EQ(tcgetattr(terminal.get(), &settings), 0);
  EXPECT_TRUE(settings.c_lflag & ECHO);
}

}  // namespace
}  // namespace desktop
