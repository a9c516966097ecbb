#include "src/driver/command_line.h"

#include "src/common/text.h"

namespace driver {
namespace {

constexpr OptionDefinition kOptions[] = {
    {'1', "", &CommandLineOptions::OriginalSpec, nullptr, false, "SPEC", "the original outline"},
    {'2', "", &CommandLineOptions::ModifiedSpec, nullptr, false, "SPEC",
     "the modified outline; a server spec that names only the server\n"
     "(demo:) takes the application and database of -1"},
    {'o', "", &CommandLineOptions::OutputPath, nullptr, false, "PATH",
     "where the report is saved (an .xlsx workbook)"},
    {'u', "", &CommandLineOptions::UserName, nullptr, false, "USER",
     "user name for the server logins"},
    {'p', "", &CommandLineOptions::UserPassword, nullptr, false, "PASSWORD",
     "password for the server logins; without -p it is taken from\n"
     "the environment variable OUTLINE_DELTA_PASSWORD"},
    {'\0', "json", &CommandLineOptions::json, nullptr, false, "FILE",
     "also write every report row to FILE as one JSON object a line\n"
     "(- for standard output)"},
    {'\0', "summary", nullptr, &CommandLineOptions::summary, false, "",
     "once the report is saved, print the count of each kind of\n"
     "change on each sheet, then the total"},
    {'\0', "exit-code", nullptr, &CommandLineOptions::exit_code, false, "",
     "exit status as diff gives it (see Exit status below)"},
    {'q', "quiet", nullptr, &CommandLineOptions::quiet, false, "",
     "show no progress line on the terminal"},
    {'h', "help", nullptr, &CommandLineOptions::help, true, "", "show this help"},
    {'\0', "version", nullptr, &CommandLineOptions::version, true, "", "show the version"},
};

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

const OptionDefinition* WithLetter(char letter) {
  for (const OptionDefinition& option : kOptions) {
    if (option.letter != '\0' && option.letter == AsciiLower(letter)) return &option;
  }
  return nullptr;
}

const OptionDefinition* WithLongName(std::string_view name) {
  for (const OptionDefinition& option : kOptions) {
    if (!option.long_name.empty() && option.long_name == name) return &option;
  }
  return nullptr;
}

enum class ArgumentKind { kOption, kGluedOption, kNoOption, kText };

struct ReadArgument {
  ArgumentKind Kind;
  const OptionDefinition* Option;
};

ReadArgument Read(std::string_view argument) {
  if (argument.starts_with("--")) {
    const OptionDefinition* option = WithLongName(argument.substr(2));
    return {option != nullptr ? ArgumentKind::kOption : ArgumentKind::kNoOption, option};
  }
  const bool dash = argument.starts_with('-');
  if (!dash && !argument.starts_with('/')) return {ArgumentKind::kText, nullptr};
  const OptionDefinition* option = argument.size() >= 2 ? WithLetter(argument[1]) : nullptr;
  if (option != nullptr && argument.size() == 2) return {ArgumentKind::kOption, option};
  // "/" and more than a letter is a path; only "-" has a glued form.
  if (!dash) return {ArgumentKind::kText, nullptr};
  if (option != nullptr && option->value != nullptr) return {ArgumentKind::kGluedOption, option};
  return {ArgumentKind::kNoOption, nullptr};
}

class Reader {
 public:
  explicit Reader(size_t argument_count) : argument_count_(argument_count) {}

  void Add(size_t index, std::string_view argument) {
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
      case ArgumentKind::kGluedOption:
        StartOption(index, argument, *read.Option, read.Kind == ArgumentKind::kGluedOption);
        break;
      case ArgumentKind::kNoOption:
        // Named before the option it cuts short: it is most likely a value.
        Refuse(common::Quoted(argument) +
               " is no option; quote a value that holds \" -\", as in -o \"a -b.xlsx\"");
        EndOption();
        break;
      case ArgumentKind::kText:
        AddText(index, argument);
        break;
    }
  }

  ParsedCommandLine Finish() {
    EndOption();
    for (const GivenOption& given : parsed_.given) {
      const OptionDefinition& option = *given.definition;
      if (option.value != nullptr) {
        parsed_.options.*option.value = given.value;
      } else {
        parsed_.options.*option.flag = true;
      }
    }
    return std::move(parsed_);
  }

 private:
  void StartOption(size_t index, std::string_view argument, const OptionDefinition& option,
                   bool glued) {
    EndOption();
    const std::string written(glued ? argument.substr(0, 2) : argument);
    parsed_.given.push_back({&option, written, index, index + 1, glued,
                             glued ? std::string(argument.substr(2)) : std::string()});
    open_ = option.value != nullptr;
    if (option.stands_alone && argument_count_ != 1) {
      Refuse(written + " takes no other arguments");
    }
  }

  void AddText(size_t index, std::string_view argument) {
    if (!open_) {
      Refuse(common::Quoted(argument) +
             " follows no option; a value follows its option, as in -o " + "REPORT.xlsx");
      return;
    }
    GivenOption& given = parsed_.given.back();
    if (given.glued || given.value_end > given.argument + 1) given.value += ' ';
    given.value += argument;
    given.value_end = index + 1;
  }

  static bool TakesItsFirstValue(const GivenOption& given) {
    return !given.glued && given.value_end == given.argument + 1;
  }

  // An option's value ends at the next argument that is no text.
  void EndOption() {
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
};

}  // namespace

std::span<const OptionDefinition> KnownOptions() {
  return kOptions;
}

std::string ParsedCommandLine::WrittenAs(char letter) const {
  for (auto option = given.rbegin(); option != given.rend(); ++option) {
    if (option->definition->letter == letter) return option->written_as;
  }
  return std::string("-") + letter;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  Reader reader(arguments.size());
  for (size_t index = 0; index < arguments.size(); ++index) reader.Add(index, arguments[index]);
  return reader.Finish();
}

}  // namespace driver
