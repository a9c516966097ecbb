// The command line of a batch run, read from the arguments as the shell split
// them, as in
//   outline-delta -1 srv:Sales.Plan -2 /data/next.otl -u admin -o ~/changes.xlsx
// An argument that is "-" or "/" and an option letter (in any letter case)
// starts that option, and the arguments up to the next option, joined by
// single blanks, are its value. "-", a letter and more is the glued form: the
// rest of the argument begins the value (-o/tmp/report.xlsx). A long option
// is "--" and its name; its glued form is "--", the name, "=" and the value
// (--json=rows.jsonl). Any other argument is part of a value, never split:
// one that the shell kept whole may hold blanks, dashes and slashes, and "/"
// followed by more than a letter is a path. "-" alone is a value only as the
// whole value of an option (standard output: --json -, -o -).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

// What the command line sets.
struct CommandLineOptions {
  std::optional<std::string> OriginalSpec;
  std::optional<std::string> ModifiedSpec;
  std::optional<std::string> UserName;
  std::optional<std::string> UserPassword;
  std::optional<std::string> OutputPath;
  // Where the JSON rows, the text and the HTML page go; "-" for standard
  // output.
  std::optional<std::string> json;
  std::optional<std::string> text;
  std::optional<std::string> html;
  // When the text is coloured: "auto", "always" or "never".
  std::optional<std::string> color;
  // The dimensions to compare, each as given; empty for all of them.
  std::vector<std::string> dimensions;
  // The comma-separated properties whose changes are left out.
  std::optional<std::string> ignore;
  // The arguments git gives an external diff driver, after --git-diff.
  std::optional<std::vector<std::string>> git_diff;
  bool exit_code = false;
  bool summary = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// One option that the program knows.
struct OptionDefinition {
  char letter;                 // lower case; '\0' for a long option only
  std::string_view long_name;  // empty for a letter only
  // Where the value goes; null for an option that takes none.
  std::optional<std::string> CommandLineOptions::*value;
  // What the option sets; null for an option with a value.
  bool CommandLineOptions::*flag;
  // Given only as the command line's one argument.
  bool stands_alone;
  // A batch run needs it.
  bool required;
  // For the refusals and the usage text.
  std::string_view value_name;
  std::string_view description;
  // Where the values of an option that may be given more than once go, each
  // of them; null for any other.
  std::vector<std::string> CommandLineOptions::*values = nullptr;
  // Takes every argument after it as it is, options too: the arguments that
  // another program appends to the command line.
  std::optional<std::vector<std::string>> CommandLineOptions::*rest = nullptr;
};

// Whether the option is followed by a value.
constexpr bool TakesValue(const OptionDefinition& option) {
  return option.value != nullptr || option.values != nullptr;
}

// Every option, in the order of the usage text.
std::span<const OptionDefinition> KnownOptions();

// One option as the command line gives it.
struct GivenOption {
  const OptionDefinition* definition;
  // As the user wrote it: "-o", "/O", "--help"; for the glued form, what
  // comes before the value ("-o", "--json").
  std::string written_as;
  // The argument that names the option, and one past the last argument of
  // its value.
  size_t argument;
  size_t value_end;
  // The value begins inside the option's own argument, after the letter.
  bool glued;
  std::string value;
};

struct ParsedCommandLine {
  // In the order given; a later option overrides an earlier one in options.
  std::vector<GivenOption> given;
  CommandLineOptions options;
  // Why the command line cannot be read, naming the first offending
  // argument; none when it can.
  std::optional<std::string> refusal;

  // How the user wrote the option that gave options its value for this
  // letter: the last one given, or "-" and the letter when none was.
  std::string WrittenAs(char letter) const;
};

// The option that an unknown argument most likely meant ("--exit-code" for
// "--exitcode", "--version" for "-version"), as it is written; none when no
// long option is close.
std::optional<std::string> ClosestOption(std::string_view argument);

// Reads every argument, also past a refusal, so that the password's
// arguments are found whatever else the command line holds.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace driver
