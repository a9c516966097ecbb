/*
 * Checks how the driver decides to rewrite a line on a terminal. LineRewritingOf is driven through
 * the TERM variable, and LineRewritingFor is given the capabilities directly, so combinations can
 * be tested without a terminal that has them. Between them the tables cover the three outcomes:
 * clear the line, overwrite it after a carriage return, or start new lines. The clear sequence is
 * expected to be empty unless the line is cleared.
 */
#include "src/driver/line_rewriting.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace driver {
namespace {

// TERM (and TERMINFO) for one case, put back afterwards.
class TerminalType {
 public:
  TerminalType(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string at once, because the pointer getenv returns may no longer be valid
    // after setenv or unsetenv. A variable that was not set leaves `saved_` empty, and the
    // destructor then unsets it again.
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~TerminalType() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

using Kind = LineRewriting::Kind;

TEST(LineRewritingTest, UsesOnlyWhatTheTerminalDeclares) {
  const struct {
    std::optional<std::string> term;
    Kind kind;
    std::string clear;
  } cases[] = {
      {"xterm", Kind::kClear, "\x1b[K"},
      {"vt100", Kind::kClear, "\x1b[K"},
      // Emacs' shell and other pipes of text: a carriage return, nothing more.
      {"dumb", Kind::kOverwrite, ""},
      {"no-such-terminal", Kind::kOverwrite, ""},
      {std::nullopt, Kind::kOverwrite, ""},
  };
  for (const auto& c : cases) {
    // Made inside the loop, so TERM is put back before the next case sets it.
    const TerminalType term("TERM", c.term);
    const LineRewriting rewriting = LineRewritingOf(STDERR_FILENO);
    EXPECT_EQ(rewriting.kind, c.kind) << c.term.value_or("(unset)");
    EXPECT_EQ(rewriting.clear, c.clear) << c.term.value_or("(unset)");
  }
}

TEST(LineRewritingTest, FollowsTheCapabilities) {
  const struct {
    const char* name;
    bool hardcopy;
    const char* carriage_return;
    const char* clear;
    Kind kind;
    std::string clear_written;
  } cases[] = {
      {"PrintingTerminal", true, "\r", "\x1b[K", Kind::kNewLines, ""},
      {"NoCarriageReturn", false, nullptr, "\x1b[K", Kind::kNewLines, ""},
      {"CarriageReturnOnly", false, "\r", nullptr, Kind::kOverwrite, ""},
      {"Both", false, "\r", "\x1b[K", Kind::kClear, "\x1b[K"},
      // A delay the description asks for is no part of what is written.
      {"ClearWithADelay", false, "\r", "\x1b[K$<3>", Kind::kClear, "\x1b[K"},
  };
  for (const auto& c : cases) {
    const LineRewriting rewriting = LineRewritingFor(c.hardcopy, c.carriage_return, c.clear);
    EXPECT_EQ(rewriting.kind, c.kind) << c.name;
    EXPECT_EQ(rewriting.clear, c.clear_written) << c.name;
  }
}

}  // namespace
}  // namespace driver
