#include "src/driver/usage_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "src/driver/command_line.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(UsageTextTest, HelpBeginsWithTheUsageLineAndFitsATerminal) {
  const std::string help = driver::HelpText();
  EXPECT_EQ(help.rfind(driver::UsageLine(), 0), 0u);
  for (const std::string& line : Lines(help)) EXPECT_LE(line.size(), 80u) << line;
}

// Each option on a line of its own, its description starting in one column,
// on the next line where the option's heading leaves less than two blanks
// before that column.
TEST(UsageTextTest, HelpListsEveryOption) {
  const std::vector<std::string> lines = Lines(driver::HelpText());
  for (const driver::OptionDefinition& option : driver::KnownOptions()) {
    const std::string first_line(option.description.substr(0, option.description.find('\n')));
    const auto described = [&](size_t i) {
      return lines[i].size() > 16 && lines[i].substr(16) == first_line &&
             (lines[i].starts_with("  -") ||
              (i > 0 && lines[i - 1].starts_with("  -") && lines[i - 1].size() > 14 &&
               lines[i].substr(0, 16) == std::string(16, ' ')));
    };
    bool listed = false;
    for (size_t i = 0; i < lines.size(); ++i) listed = listed || described(i);
    EXPECT_TRUE(listed) << first_line;
  }
}

// The usage line, which every refusal shows too, names every option.
TEST(UsageTextTest, UsageLineNamesEveryOption) {
  const std::string usage = driver::UsageLine();
  for (const driver::OptionDefinition& option : driver::KnownOptions()) {
    const std::string named = option.letter != '\0' && !option.stands_alone
                                  ? std::string("-") + option.letter
                                  : "--" + std::string(option.long_name);
    std::string item = named;
    if (!option.value_name.empty() && !option.stands_alone) {
      item += " " + std::string(option.value_name);
    }
    // Required ones, the ones that stand alone and the one that takes the
    // rest bare, the others in brackets.
    const std::string shown = option.required || option.stands_alone || option.rest != nullptr
                                  ? " " + item
                                  : "[" + item + "]";
    EXPECT_NE(usage.find(shown), std::string::npos) << shown;
  }
  for (const std::string& line : Lines(usage)) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
