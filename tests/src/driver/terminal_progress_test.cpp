#include "src/driver/terminal_progress.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace driver {
namespace {

using common::RunPhase;

TEST(ProgressLineTest, SaysWhatTheRunIsDoing) {
  const struct {
    RunPhase phase;
    uint64_t compared;
    uint64_t total;
    std::string line;
  } cases[] = {
      {RunPhase::kIdle, 0, 0, ""},
      {RunPhase::kOpeningOriginal, 0, 0, "outline-delta: opening the original outline"},
      {RunPhase::kOpeningModified, 0, 0, "outline-delta: opening the modified outline"},
      {RunPhase::kComparing, 1'234'567, 2'000'000,
       "outline-delta: compared 1,234,567 of 2,000,000 members (61%)"},
      {RunPhase::kComparing, 0, 3, "outline-delta: compared 0 of 3 members (0%)"},
      // A count a pass raised past the total still reads as all of it.
      {RunPhase::kComparing, 7, 5, "outline-delta: compared 7 of 5 members (100%)"},
      {RunPhase::kComparing, 999, 0, "outline-delta: compared 999 members"},
      {RunPhase::kSaving, 10, 10, "outline-delta: saving the report"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressLine(c.phase, c.compared, c.total), c.line);
  }
}

// The drawer writes to a pipe here, as it would to a terminal.
class TerminalProgressTest : public testing::Test {
 protected:
  TerminalProgressTest() { EXPECT_EQ(pipe2(ends_, O_NONBLOCK), 0); }
  ~TerminalProgressTest() override {
    close(ends_[0]);
    close(ends_[1]);
  }

  // By default as on a terminal that can clear a line (an xterm's sequence).
  void Start(std::chrono::milliseconds show_after,
             LineRewriting rewriting = {LineRewriting::Kind::kClear, "\x1b[K"},
             std::chrono::milliseconds new_line_every = std::chrono::hours(1)) {
    display_.emplace(
        ends_[1], progress_,
        TerminalProgress::Timing{show_after, std::chrono::milliseconds(5), new_line_every},
        std::move(rewriting));
  }

  // What was written so far.
  std::string Written() {
    char buffer[4096];
    for (ssize_t got; (got = read(ends_[0], buffer, sizeof buffer)) > 0;) {
      written_.append(buffer, static_cast<size_t>(got));
    }
    return written_;
  }

  // Reads until `text` has been written, for at most ten seconds.
  bool WaitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Written().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  int ends_[2] = {-1, -1};
  common::RunProgress progress_;
  std::optional<TerminalProgress> display_;
  std::string written_;
};

// One line, rewritten in place as the run goes on, and erased at the end.
TEST_F(TerminalProgressTest, UpdatesOneLineInPlaceAndErasesIt) {
  progress_.phase = RunPhase::kOpeningOriginal;
  Start(std::chrono::milliseconds(0));
  ASSERT_TRUE(WaitFor("opening the original outline")) << Written();
  progress_.members_total = 200;
  progress_.members_compared = 50;
  progress_.phase = RunPhase::kComparing;
  ASSERT_TRUE(WaitFor("compared 50 of 200 members (25%)")) << Written();
  display_.reset();
  EXPECT_EQ(Written(),
            "\r\x1b[Koutline-delta: opening the original outline"
            "\r\x1b[Koutline-delta: compared 50 of 200 members (25%)"
            "\r\x1b[K");
}

TEST_F(TerminalProgressTest, ARunDoneSoonShowsNothing) {
  progress_.phase = RunPhase::kComparing;
  Start(std::chrono::seconds(60));
  display_.reset();
  EXPECT_EQ(Written(), "");
}

// A message goes on a line of its own above the progress line, and only once.
TEST_F(TerminalProgressTest, SaysAMessageOnceAboveTheLine) {
  progress_.phase = RunPhase::kSaving;
  Start(std::chrono::milliseconds(0));
  ASSERT_TRUE(WaitFor("saving the report")) << Written();
  display_->SayOnce("waiting");
  display_->SayOnce("waiting again");
  display_.reset();
  EXPECT_EQ(Written(),
            "\r\x1b[Koutline-delta: saving the report"
            "\r\x1b[Kwaiting\noutline-delta: saving the report"
            "\r\x1b[K");
}

// A terminal that cannot clear a line (TERM=dumb) gets no escape sequence:
// blanks go over what a shorter line leaves of a longer one.
TEST_F(TerminalProgressTest, OverwritesTheLineWithBlanksWhereItCannotBeCleared) {
  progress_.members_total = 200;
  progress_.members_compared = 50;
  progress_.phase = RunPhase::kComparing;
  Start(std::chrono::milliseconds(0), {LineRewriting::Kind::kOverwrite, ""});
  ASSERT_TRUE(WaitFor("compared 50 of 200 members (25%)")) << Written();
  progress_.phase = RunPhase::kSaving;
  ASSERT_TRUE(WaitFor("saving the report")) << Written();
  display_->SayOnce("waiting");
  display_.reset();
  const std::string blanks(std::string("outline-delta: compared 50 of 200 members (25%)").size(),
                           ' ');
  const std::string saving = "outline-delta: saving the report";
  EXPECT_EQ(Written(),
            "\routline-delta: compared 50 of 200 members (25%)"
            "\r" +
                blanks + "\r" + saving + "\r" + std::string(saving.size(), ' ') + "\rwaiting\n" +
                saving + "\r" + std::string(saving.size(), ' ') + "\r");
  EXPECT_EQ(Written().find('\x1b'), std::string::npos);
}

// A terminal that cannot go back to the start of a line gets lines that stay:
// one when the phase changes, one now and then within a phase.
TEST_F(TerminalProgressTest, WritesLinesOfTheirOwnWhereTheLineCannotBeRewritten) {
  progress_.members_total = 200;
  progress_.phase = RunPhase::kComparing;
  Start(std::chrono::milliseconds(0), {LineRewriting::Kind::kNewLines, ""});
  ASSERT_TRUE(WaitFor("compared 0 of 200 members (0%)\n")) << Written();
  progress_.members_compared = 50;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  progress_.phase = RunPhase::kSaving;
  ASSERT_TRUE(WaitFor("saving the report\n")) << Written();
  display_->SayOnce("waiting");
  display_.reset();
  EXPECT_EQ(Written(),
            "outline-delta: compared 0 of 200 members (0%)\n"
            "outline-delta: saving the report\n"
            "waiting\n");
}

TEST_F(TerminalProgressTest, WritesANewLineNowAndThenWithinAPhase) {
  progress_.members_total = 200;
  progress_.phase = RunPhase::kComparing;
  Start(std::chrono::milliseconds(0), {LineRewriting::Kind::kNewLines, ""},
        std::chrono::milliseconds(0));
  ASSERT_TRUE(WaitFor("(0%)\n")) << Written();
  progress_.members_compared = 100;
  EXPECT_TRUE(WaitFor("outline-delta: compared 100 of 200 members (50%)\n")) << Written();
}

}  // namespace
}  // namespace driver
