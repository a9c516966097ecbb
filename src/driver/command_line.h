// The command line of a batch run: options introduced by "-" or "/", each
// letter followed by its value, as in
//   outline-delta -1 srv:Sales.Plan -2 /data/next.otl -u admin -p secret -o out.xlsx
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

// The program's arguments joined with single blanks: the command line that
// the options are read from.
std::string JoinArguments(const std::vector<std::string>& arguments);

// One option of the command line: its letter (lower case), whether it was
// written with "/", and where its value lies in the command line, blanks
// around it excluded.
struct CommandToken {
  char Letter;
  bool WrittenWithSlash;
  size_t ValueBegin;
  size_t ValueEnd;
};

// Splits the command line, with a blank put in front and every " /" read as
// " -", at every " -". A token's first character is its letter, whatever
// follows it; so " -" or " /" inside a value cuts it there. Empty tokens and
// the text before the first option give no token.
std::vector<CommandToken> TokenizeCommandLine(std::string_view command_line);

// The values of the options that the command line sets; a later option
// overwrites an earlier one of the same letter, other letters are ignored.
struct CommandLineOptions {
  std::optional<std::string> OriginalSpec;  // -1
  std::optional<std::string> ModifiedSpec;  // -2
  std::optional<std::string> UserName;      // -u
  std::optional<std::string> UserPassword;  // -p
  std::optional<std::string> OutputPath;    // -o
};

CommandLineOptions ParseCommandLine(std::string_view command_line);

}  // namespace driver
