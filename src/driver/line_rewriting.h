// How a terminal lets the progress line be written again in its place, as
// the terminal's description (terminfo, from TERM) says. Only what it
// declares is used: a terminal that does not say it can clear a line gets no
// escape sequence, and one that cannot return to the start of a line gets
// one line after another.
#pragma once

#include <string>

namespace driver {

struct LineRewriting {
  enum class Kind {
    // Back to the start of the line, then the line cleared (`clear`).
    kClear,
    // Back to the start of the line, then the new line and blanks over what
    // is left of the old one.
    kOverwrite,
    // A line of its own each time, now and then.
    kNewLines,
  };
  Kind kind = Kind::kOverwrite;
  // For kClear: what clears from the cursor to the end of the line.
  std::string clear;
};

// What the terminal open as `terminal` declares, for the terminal type that
// TERM names; kOverwrite when TERM is unset or names no known terminal.
LineRewriting LineRewritingOf(int terminal);

// The way for a terminal of these capabilities: whether it prints on paper
// (hc), and its carriage return (cr) and clear to the end of line (el)
// sequences, each null where it has none.
LineRewriting LineRewritingFor(bool hardcopy, const char* return_to_start,
                               const char* clear_to_end);

}  // namespace driver
