/*
 * Parses the command line against one table of options, kOptions. ParseCommandLine feeds the
 * arguments in order to a Reader, which classifies them with Read, appends a GivenOption for an
 * accepted option and joins the texts that follow into its value. Finish then copies the collected
 * values into CommandLineOptions through the member pointers of the table. Errors do not stop the
 * reading; the first one is kept as the refusal. ClosestOption searches the same table to suggest
 * a name for a mistyped option.
 */
#include "src/driver/command_line.h"

#include <algorithm>

#include "platform/unicode/ascii.h"
#include "src/common/text.h"

namespace driver {
namespace {

// An entry names its target by one member pointer: a value, a flag, the list of a repeatable
// option, or the place for the remaining arguments. '\0' stands for no letter and "" for no long
// name. Letters must be lower case here, because WithLetter lowers what the user typed before
// comparing.
constexpr OptionDefinition kOptions[] = {
    {'1', "", &CommandLineOptions::OriginalSpec, nullptr, false, true, "ORIGINAL",
     "the original outline"},
    {'2', "", &CommandLineOptions::ModifiedSpec, nullptr, false, true, "MODIFIED",
     "the modified outline; a server spec that names only the server\n"
     "(demo:) takes the application and database of -1"},
    {'o', "", &CommandLineOptions::OutputPath, nullptr, false, true, "REPORT",
     "where the report is saved (an .xlsx workbook; - for standard\n"
     "output); needed unless --text, --json or --html is given"},
    {'u', "", &CommandLineOptions::UserName, nullptr, false, false, "USER",
     "user name for the server logins"},
    {'p', "", &CommandLineOptions::UserPassword, nullptr, false, false, "PASSWORD",
     "password for the server logins; without -p it is taken from\n"
     "the environment variable OUTLINE_DELTA_PASSWORD"},
    {'\0', "text", &CommandLineOptions::text, nullptr, false, false, "FILE",
     "also write the report as text for a person to FILE (- for\n"
     "standard output)"},
    {'\0', "html", &CommandLineOptions::html, nullptr, false, false, "FILE",
     "also write the report as one self-contained web page to FILE\n"
     "(- for standard output)"},
    {'\0', "json", &CommandLineOptions::json, nullptr, false, false, "FILE",
     "also write every report row to FILE as one JSON object a line\n"
     "(- for standard output)"},
    {'\0', "color", &CommandLineOptions::color, nullptr, false, false, "WHEN",
     "colour the text: auto (on a terminal, unless NO_COLOR is set),\n"
     "always or never"},
    {'\0', "dimension", nullptr, nullptr, false, false, "NAME",
     "compare and report only this dimension; given again, each of\n"
     "them",
     &CommandLineOptions::dimensions},
    {'\0', "ignore", &CommandLineOptions::ignore, nullptr, false, false, "LIST",
     "leave out the changes of these properties, named as in the\n"
     "JSON rows and separated by commas: comment,formula"},
    {'\0', "summary", nullptr, &CommandLineOptions::summary, false, false, "",
     "once the report is saved, print the count of each kind of\n"
     "change on each sheet, then the total (on standard error when\n"
     "standard output carries another output)"},
    {'\0', "exit-code", nullptr, &CommandLineOptions::exit_code, false, false, "",
     "exit status as diff gives it (see Exit status below)"},
    {'q', "quiet", nullptr, &CommandLineOptions::quiet, false, false, "",
     "show no progress line on the terminal"},
    {'\0', "git-diff", nullptr, nullptr, false, false, "ARGUMENTS",
     "compare as git's external diff driver, the last option: the\n"
     "arguments are the seven git appends (see GIT below)",
     nullptr, &CommandLineOptions::git_diff},
    {'h', "help", nullptr, &CommandLineOptions::help, true, false, "", "show this help"},
    {'\0', "version", nullptr, &CommandLineOptions::version, true, false, "", "show the version"},
};

const OptionDefinition* WithLetter(char letter) {
  for (const OptionDefinition& option : kOptions) {
    if (option.letter != '\0' && option.letter == unicode::AsciiLower(letter)) return &option;
  }
  return nullptr;
}

const OptionDefinition* WithLongName(std::string_view name) {
  for (const OptionDefinition& option : kOptions) {
    // Without the test for an empty name, a bare "--" would match the first entry that has no long
    // name, which is -1.
    if (!option.long_name.empty() && option.long_name == name) return &option;
  }
  return nullptr;
}

enum class ArgumentKind { kOption, kGluedOption, kNoOption, kText };

// Option is null for kNoOption and kText. The two views are filled for the glued form and point
// into the argument, so they must not outlive it.
struct ReadArgument {
  ArgumentKind Kind;
  const OptionDefinition* Option;
  // The glued form: what names the option, and the value after it.
  std::string_view written;
  std::string_view value;
};

ReadArgument Read(std::string_view argument) {
  if (argument.starts_with("--")) {
    const size_t equals = argument.find('=');
    const std::string_view written = argument.substr(0, equals);
    const OptionDefinition* option = WithLongName(written.substr(2));
    if (option == nullptr) return {ArgumentKind::kNoOption, nullptr, {}, {}};
    if (equals == std::string_view::npos) return {ArgumentKind::kOption, option, {}, {}};
    return {ArgumentKind::kGluedOption, option, written, argument.substr(equals + 1)};
  }
  const bool dash = argument.starts_with('-');
  if (!dash && !argument.starts_with('/')) return {ArgumentKind::kText, nullptr, {}, {}};
  // Examples: "-o", "-O" and "/o" are the option, "-oa.xlsx" is its glued form, and "/home/a.otl"
  // is text. "-html" finds the letter h, but help takes no value, so it is reported as no option
  // and ClosestOption can suggest --html.
  const OptionDefinition* option = argument.size() >= 2 ? WithLetter(argument[1]) : nullptr;
  if (option != nullptr && argument.size() == 2) return {ArgumentKind::kOption, option, {}, {}};
  // "/" and more than a letter is a path; only "-" has a glued form.
  if (!dash) return {ArgumentKind::kText, nullptr, {}, {}};
  if (option != nullptr && TakesValue(*option)) {
    return {ArgumentKind::kGluedOption, option, argument.substr(0, 2), argument.substr(2)};
  }
  return {ArgumentKind::kNoOption, nullptr, {}, {}};
}

// Edits that turn one name into the other: a character added, removed,
// replaced, or two neighbours swapped.
size_t EditDistance(std::string_view a, std::string_view b) {
  // distance[i][j] is the number of edits between the first i characters of a and the first j of
  // b; against an empty prefix that is the other's length. The swap step looks two rows and
  // columns back, so "jsno" and "json" are 1 apart instead of 2.
  std::vector<std::vector<size_t>> distance(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) distance[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) distance[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t replace = distance[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      distance[i][j] = std::min({distance[i - 1][j] + 1, distance[i][j - 1] + 1, replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        distance[i][j] = std::min(distance[i][j], distance[i - 2][j - 2] + 1);
      }
    }
  }
  return distance[a.size()][b.size()];
}

std::string NoOption(std::string_view argument) {
  if (const std::optional<std::string> meant = ClosestOption(argument)) {
    return common::Quoted(argument) + " is no option; did you mean " + *meant + "?";
  }
  if (argument.starts_with("--")) return common::Quoted(argument) + " is no option";
  // Named before the option it cuts short: it is most likely a value.
  return common::Quoted(argument) +
         " is no option; quote a value that holds \" -\", as in -o \"a -b.xlsx\"";
}

class Reader {
 public:
  explicit Reader(size_t argument_count) : argument_count_(argument_count) {}

  void Add(size_t index, std::string_view argument) {
    // Tested before anything else, so arguments that begin with "-" also go to the option that
    // takes the rest and are not parsed.
    if (rest_ != nullptr) {
      rest_->emplace_back(argument);
      return;
    }
    // "-" alone is a whole value (standard output), never a part of one.
    if (argument == "-" && open_ && TakesItsFirstValue(parsed_.given.back())) {
      AddText(index, argument);
      open_ = false;
      return;
    }
    // A password may begin with "-" like any other text: the argument after
    // -p is its value, never read as an option, and so never named in a
    // refusal and always blanked.
    if (open_ && TakesItsFirstValue(parsed_.given.back()) &&
        parsed_.given.back().definition->value == &CommandLineOptions::UserPassword) {
      AddText(index, argument);
      return;
    }
    const ReadArgument read = Read(argument);
    switch (read.Kind) {
      case ArgumentKind::kOption:
        StartOption(index, argument, *read.Option);
        break;
      case ArgumentKind::kGluedOption:
        StartGluedOption(index, read);
        break;
      case ArgumentKind::kNoOption:
        // Refuse comes before EndOption because the first refusal is kept: for -o -x.xlsx the user
        // hears about "-x.xlsx" and not that -o lacks a value.
        Refuse(NoOption(argument));
        EndOption();
        break;
      case ArgumentKind::kText:
        AddText(index, argument);
        break;
    }
  }

  ParsedCommandLine Finish() {
    // The last option has no following argument to close it, so a missing value at the end of the
    // line is found here.
    EndOption();
    // Goes in the order given, so a repeated option with a single value ends with its last one,
    // while --dimension collects them all. Options are filled in even when there is a refusal, so
    // the caller must look at the refusal first. The result is moved out, so Finish can be called
    // once.
    for (const GivenOption& given : parsed_.given) {
      const OptionDefinition& option = *given.definition;
      if (option.value != nullptr) {
        parsed_.options.*option.value = given.value;
      } else if (option.values != nullptr) {
        (parsed_.options.*option.values).push_back(given.value);
      } else if (option.flag != nullptr) {
        parsed_.options.*option.flag = true;
      }
    }
    return std::move(parsed_);
  }

 private:
  void StartOption(size_t index, std::string_view argument, const OptionDefinition& option) {
    EndOption();
    // The option starts with value_end just past itself, meaning no value yet. AddText moves
    // value_end on with each text it takes.
    parsed_.given.push_back({&option, std::string(argument), index, index + 1, false, ""});
    open_ = TakesValue(option);
    // emplace creates an empty list at once, which tells --git-diff without arguments from no
    // --git-diff. rest_ points into parsed_, so the Reader must not be copied or moved while it is
    // reading.
    if (option.rest != nullptr) rest_ = &(parsed_.options.*option.rest).emplace();
    // Compares the count of the whole line, so --help is refused beside other arguments whether it
    // comes first or last.
    if (option.stands_alone && argument_count_ != 1) {
      Refuse(std::string(argument) + " takes no other arguments");
    }
  }

  void StartGluedOption(size_t index, const ReadArgument& read) {
    EndOption();
    const OptionDefinition& option = *read.Option;
    if (!TakesValue(option)) {
      Refuse(std::string(read.written) + " takes no value; write " + std::string(read.written) +
             " alone");
      return;
    }
    // For "--text=" the advice is "write --text=FILE". The option is not added to the given ones,
    // and open_ stays false after EndOption.
    if (read.value.empty()) {
      Refuse(std::string(read.written) + " is given without a value; write " +
             std::string(read.written) + (read.written.starts_with("--") ? "=" : "") +
             std::string(option.value_name));
      return;
    }
    parsed_.given.push_back(
        {&option, std::string(read.written), index, index + 1, true, std::string(read.value)});
    // "-" is standard output only as a whole value.
    open_ = read.value != "-";
  }

  void AddText(size_t index, std::string_view argument) {
    if (!open_) {
      Refuse(common::Quoted(argument) +
             " follows no option; a value follows its option, as in -o " + "REPORT.xlsx");
      return;
    }
    GivenOption& given = parsed_.given.back();
    // Puts one blank between the parts of a value the shell has split: -o my report.xlsx gives "my
    // report.xlsx". With -o at index 2, value_end is 3 for "my", so no blank is added, and 4 for
    // "report.xlsx", so one is. A glued option already holds text and gets the blank from the
    // start.
    if (given.glued || given.value_end > given.argument + 1) given.value += ' ';
    given.value += argument;
    given.value_end = index + 1;
  }

  // Goes by position and not by an empty value, so an empty argument also counts as the first
  // value; EndOption refuses it later if nothing is added to it.
  static bool TakesItsFirstValue(const GivenOption& given) {
    return !given.glued && given.value_end == given.argument + 1;
  }

  // An option's value ends at the next argument that is no text.
  void EndOption() {
    // Does nothing once the value is closed, and so also when no option has been given, where
    // given.back() would be invalid.
    if (!open_) return;
    open_ = false;
    const GivenOption& given = parsed_.given.back();
    if (!given.value.empty()) return;
    Refuse(given.written_as + " is given without a value; write " + given.written_as + " " +
           std::string(given.definition->value_name));
  }

  // The first refusal is the one reported: later ones may be its consequences.
  void Refuse(std::string why) {
    if (!parsed_.refusal) parsed_.refusal = std::move(why);
  }

  size_t argument_count_;
  ParsedCommandLine parsed_;
  // The last option given takes a value and takes the next text into it.
  bool open_ = false;
  // Where every argument goes once an option that takes the rest is given.
  std::vector<std::string>* rest_ = nullptr;
};

}  // namespace

std::span<const OptionDefinition> KnownOptions() {
  return kOptions;
}

std::optional<std::string> ClosestOption(std::string_view argument) {
  std::string name(argument.substr(0, argument.find('=')));
  // For an argument of dashes alone find_first_not_of gives npos and the whole name is erased,
  // which the length test below turns into no suggestion.
  name.erase(0, name.find_first_not_of('-'));
  for (char& c : name) c = unicode::AsciiLower(c);
  // A letter alone is one edit away from every other letter.
  if (name.size() < 2) return std::nullopt;
  const OptionDefinition* closest = nullptr;
  // An exclusive limit: names of up to four characters may be one edit off, longer ones two. It
  // shrinks with each better match, so of two equally close options the earlier in the table wins.
  // A beginning counts as distance 0, so "--sum" suggests --summary however much is missing.
  size_t closest_distance = name.size() < 5 ? 2 : 3;
  for (const OptionDefinition& option : kOptions) {
    // Each character more than the name has is an edit: a far longer
    // argument is not measured at all.
    if (option.long_name.empty() || name.size() >= option.long_name.size() + closest_distance) {
      continue;
    }
    const size_t distance =
        option.long_name.starts_with(name) ? 0 : EditDistance(name, option.long_name);
    if (distance < closest_distance) {
      closest = &option;
      closest_distance = distance;
    }
  }
  if (closest == nullptr) return std::nullopt;
  return "--" + std::string(closest->long_name);
}

std::string ParsedCommandLine::WrittenAs(char letter) const {
  // Searches from the end to find the same occurrence whose value Finish kept, so a message quotes
  // the spelling that took effect, such as "/1". The fallback "-1" serves when the option was not
  // given.
  for (auto option = given.rbegin(); option != given.rend(); ++option) {
    if (option->definition->letter == letter) return option->written_as;
  }
  return std::string("-") + letter;
}

// The arguments must not include the program's name: it would be refused as text that follows no
// option, and it would raise the count that --help and --version require to be 1.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  Reader reader(arguments.size());
  for (size_t index = 0; index < arguments.size(); ++index) reader.Add(index, arguments[index]);
  return reader.Finish();
}

}  // namespace driver
