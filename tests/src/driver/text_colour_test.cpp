/*
 * Checks when text is coloured, from the option, whether output goes to a terminal, and two
 * environment variables. An explicit "always" or "never" wins over everything else. Without one,
 * colour needs a terminal, and a NO_COLOR that is not empty or a TERM of "dumb" turns it off.
 */
#include "src/driver/text_colour.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace driver {
namespace {

// The variables as a case sets them; unset for a null value.
void Set(const char* variable, const char* value) {
  if (value == nullptr) {
    unsetenv(variable);
  } else {
    setenv(variable, value, 1);
  }
}

TEST(TextColourTest, FollowsTheOptionThenTheTerminalAndTheEnvironment) {
  const struct {
    std::optional<std::string> color;
    bool to_terminal;
    // Pointers, so that a case can tell an unset variable (null) from an empty one: an empty
    // NO_COLOR leaves colour on.
    const char* no_color;
    const char* term;
    bool coloured;
  } cases[] = {
      {std::nullopt, true, nullptr, "xterm", true},   {"auto", true, nullptr, "xterm", true},
      {std::nullopt, false, nullptr, "xterm", false}, {std::nullopt, true, "1", "xterm", false},
      {std::nullopt, true, "", "xterm", true},        {std::nullopt, true, nullptr, "dumb", false},
      {std::nullopt, true, nullptr, nullptr, true},   {"always", false, "1", "dumb", true},
      {"never", true, nullptr, "xterm", false},
  };
  for (const auto& c : cases) {
    // Both variables are set for each case, so nothing carries over from the case before.
    Set("NO_COLOR", c.no_color);
    Set("TERM", c.term);
    EXPECT_EQ(ColourTheText(c.color, c.to_terminal), c.coloured)
        << c.color.value_or("(none)") << " " << c.to_terminal
        << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)")
        << " TERM=" << (c.term ? c.term : "(unset)");
  }
  unsetenv("NO_COLOR");
}

}  // namespace
}  // namespace driver
