#include "src/driver/command_line.h"

namespace driver {
namespace {

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string command_line;
  for (const std::string& argument : arguments) {
    if (&argument != &arguments.front()) command_line += ' ';
    command_line += argument;
  }
  return command_line;
}

std::vector<CommandToken> TokenizeCommandLine(std::string_view command_line) {
  std::string text = " " + std::string(command_line);
  for (size_t at = text.find(" /"); at != std::string::npos; at = text.find(" /", at + 2)) {
    text[at + 1] = '-';
  }
  std::vector<CommandToken> tokens;
  size_t separator = text.find(" -");
  while (separator != std::string::npos) {
    const size_t begin = separator + 2;
    separator = text.find(" -", begin);
    const size_t end = separator == std::string::npos ? text.size() : separator;
    if (begin == end) continue;
    size_t value_begin = begin + 1;
    size_t value_end = end;
    while (value_begin < value_end && text[value_begin] == ' ') ++value_begin;
    while (value_end > value_begin && text[value_end - 1] == ' ') --value_end;
    // Positions in `text` are one past those in the command line.
    tokens.push_back(
        {AsciiLower(text[begin]), command_line[begin - 2] == '/', value_begin - 1, value_end - 1});
  }
  return tokens;
}

CommandLineOptions ParseCommandLine(std::string_view command_line) {
  CommandLineOptions options;
  for (const CommandToken& token : TokenizeCommandLine(command_line)) {
    std::string value(command_line.substr(token.ValueBegin, token.ValueEnd - token.ValueBegin));
    switch (token.Letter) {
      case '1':
        options.OriginalSpec = std::move(value);
        break;
      case '2':
        options.ModifiedSpec = std::move(value);
        break;
      case 'u':
        options.UserName = std::move(value);
        break;
      case 'p':
        options.UserPassword = std::move(value);
        break;
      case 'o':
        options.OutputPath = std::move(value);
        break;
      default:
        break;
    }
  }
  return options;
}

}  // namespace driver
