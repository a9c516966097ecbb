/*
 * Checks how passwords are kept out of a program's argument list and when a command line counts as
 * holding one. The first test lays out arguments in one NUL-separated block, lets the driver blank
 * them through argv, and compares the block with one built from the expected arguments. The second
 * is a table of argument lists, each with or without a password in the environment, and the answer
 * expected for it.
 */
#include "src/driver/password_blanking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments laid out as the system lays them out: one block, each
// argument ended by a NUL.
class ArgumentBlock {
 public:
  // Offsets come first and pointers last, because appending can move the block's storage and leave
  // earlier pointers dangling. For {"od", "-p"} the offsets are 0 and 3.
  explicit ArgumentBlock(const std::vector<std::string>& arguments) {
    std::vector<size_t> offsets;
    for (const std::string& argument : arguments) {
      offsets.push_back(block_.size());
      block_ += argument;
      block_ += '\0';
    }
    for (size_t offset : offsets) argv_.push_back(block_.data() + offset);
    // As for main, argv[argc] is null; Argc() leaves this entry out.
    argv_.push_back(nullptr);
  }
  int Argc() const { return static_cast<int>(argv_.size()) - 1; }
  char** Argv() { return argv_.data(); }
  const std::string& Block() const { return block_; }

 private:
  // argv_ points into this string, so its length must not change after construction.
  std::string block_;
  std::vector<char*> argv_;
};

std::string Block(const std::vector<std::string>& arguments) {
  return ArgumentBlock(arguments).Block();
}

TEST(BlankPasswordArgumentsTest, BlanksEveryPasswordValueInPlace) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> blanked;
  } cases[] = {
      {{"od", "-p", "secret"}, {"od", "-p", "      "}},
      {{"od", "-psecret"}, {"od", "-p      "}},
      {{"od", "/P", "secret"}, {"od", "/P", "      "}},
      {{"od", "-u", "admin", "-p", "two words", "-o", "x"},
       {"od", "-u", "admin", "-p", "         ", "-o", "x"}},
      {{"od", "-p", "two", "words", "-o", "x"}, {"od", "-p", "   ", "     ", "-o", "x"}},
      {{"od", "-ptwo", "words"}, {"od", "-p   ", "     "}},
      // One argument is never split: all of it is the password.
      {{"od", "-p secret -u admin"}, {"od", "-p                "}},
      {{"od", "-p", "pa -ss"}, {"od", "-p", "      "}},
      {{"od", "-p", "-Sec9", "-o", "x"}, {"od", "-p", "     ", "-o", "x"}},
      {{"od", "-p", "a", "-p", "b"}, {"od", "-p", " ", "-p", " "}},
      {{"od", "-1", "x.otl", "-u", "p"}, {"od", "-1", "x.otl", "-u", "p"}},
      // Found whatever else the command line holds.
      {{"od", "stray", "-p", "secret", "-x"}, {"od", "stray", "-p", "      ", "-x"}},
      {{"od", "-p"}, {"od", "-p"}},
      {{"od"}, {"od"}},
  };
  for (const auto& c : cases) {
    ArgumentBlock block(c.arguments);
    driver::BlankPasswordArguments(block.Argc(), block.Argv());
    // Comparing whole blocks, NULs included, also catches a blank written over a terminator or a
    // value whose length changed.
    EXPECT_EQ(block.Block(), Block(c.blanked)) << c.arguments.back();
  }
}

TEST(MayHoldAPasswordTest, WhereverALoginMayNeedOne) {
  const struct {
    std::vector<std::string> arguments;
    bool environment_password;
    bool may_hold_one;
  } cases[] = {
      {{}, false, true},  // the interactive mode's logins
      {{"-1", "a.otl", "-2", "b.otl", "-o", "r.xlsx"}, false, false},
      {{"-1", "a.otl", "-2", "b.otl", "-o", "r.xlsx"}, true, true},
      {{"-1", "a.otl", "-2", "b.otl", "-o", "r.xlsx", "-p", "pw"}, false, true},
      {{"-1", "a.otl", "-2", "srv:A.B", "-o", "r.xlsx"}, false, true},
      {{"--help"}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(driver::MayHoldAPassword(c.arguments, c.environment_password), c.may_hold_one)
        << testing::PrintToString(c.arguments);
  }
}

}  // namespace
