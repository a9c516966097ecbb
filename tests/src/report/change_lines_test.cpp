/*
 * Checks how a kept row is classed as deleted, added, changed or no change, and how its change
 * text is split into lines that each get a role. Row builds the input and Roles reduces the result
 * to the roles in line order. The role cases pair the text as the cell shows it with the separate
 * old and new values, since the two can differ.
 */
#include "src/report/change_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace report {
namespace {

// The values default to none, as for changes that carry no old or new value; is_change is false
// just for the row that reports no changes.
KeptRow Row(std::string change, std::string kind, std::optional<std::string> old_value = {},
            std::optional<std::string> new_value = {}, bool is_change = true) {
  return {"Member", std::move(change), std::move(kind), "P", old_value, new_value, is_change};
}

TEST(ChangeLinesTest, ClassOfEachKind) {
  const struct {
    KeptRow row;
    ChangeClass expected;
  } cases[] = {
      {Row("Deleted or unable to locate by name/alias.",
           "Deleted or unable to locate by name/alias."),
       ChangeClass::kDeleted},
      {Row("Removed UDA \"x\"", "Removed UDA"), ChangeClass::kDeleted},
      {Row("Added Alias \"x\"", "Added Alias"), ChangeClass::kAdded},
      {Row("Added (Shared Member Under [P])", "Added (Shared Member)"), ChangeClass::kAdded},
      {Row("Renamed to \"x\"", "Renamed"), ChangeClass::kChanged},
      {Row("Moved", "Moved"), ChangeClass::kChanged},
      {Row("No changes found in this dimension", "No changes found in this dimension", {}, {},
           false),
       ChangeClass::kNoChange},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassOf(c.row), c.expected) << c.row.change;
}

// Gives one role per line of the change text, so a comparison also checks the number of lines.
std::vector<LineRole> Roles(const KeptRow& row) {
  std::vector<LineRole> roles;
  for (const ChangeLine& line : ChangeLines(row)) roles.push_back(line.role);
  return roles;
}

// The values' lines are counted as the cell has them: a line feed of a value
// is a line of its own, a carriage-return-line-feed pair is gone.
TEST(ChangeLinesTest, TellsTheLinesOfTheOldAndTheNewValue) {
  using enum LineRole;
  // With values of several lines, the text has six: one for the change, two for "a\nb" and three
  // for "c\nd\ne". In the cut text, the values would need 1 + 3 + 1 = 5 lines but the cell has
  // three, so none is marked as a value.
  const struct {
    const char* name;
    KeptRow row;
    std::vector<LineRole> expected;
  } cases[] = {
      {"one line each",
       Row("Changed Formula\nOld Value: \"a\"\nNew Value: \"b\"", "Changed Formula", "a", "b"),
       {kChange, kOldValue, kNewValue}},
      {"values of several lines",
       Row("Changed Formula\nOld Value: \"a\nb\"\nNew Value: \"c\nd\ne\"", "Changed Formula",
           "a\nb", "c\nd\ne"),
       {kChange, kOldValue, kOldValue, kNewValue, kNewValue, kNewValue}},
      {"a pair joined in the cell",
       Row("Changed Formula\nOld Value: \"ab\"\nNew Value: \"c\"", "Changed Formula", "a\r\nb",
           "c"),
       {kChange, kOldValue, kNewValue}},
      {"a rename, its value on the change's line",
       Row("Renamed to \"b\"", "Renamed", "a", "b"),
       {kChange}},
      {"a text cut short in its cell",
       Row("Changed Formula\nOld Value: \"a\nb", "Changed Formula", "a\nb\nc", "d"),
       {kChange, kChange, kChange}},
      {"a change with one value",
       Row("Added Comment \"a\nb\"", "Added Comment", {}, "a\nb"),
       {kChange, kChange}},
  };
  for (const auto& c : cases) EXPECT_EQ(Roles(c.row), c.expected) << c.name;
}

// The pieces number one more than the line feeds: "a\n\nb\n" has three and gives four, the last
// one empty. An empty text therefore still gives one empty line.
TEST(ChangeLinesTest, SplitsAtEachLineFeed) {
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string_view>{"a", "", "b", ""}));
  EXPECT_EQ(SplitLines(""), (std::vector<std::string_view>{""}));
}

}  // namespace
}  // namespace report
