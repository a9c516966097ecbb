#include "src/driver/password_blanking.h"

#include <cstring>
#include <string>
#include <vector>

#include "src/driver/command_line.h"

namespace driver {

void BlankPasswordArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const std::string command_line = JoinArguments(arguments);
  // Where each argument starts in the command line; the blanks between them
  // are in no argument.
  std::vector<size_t> starts;
  size_t position = 0;
  for (const std::string& argument : arguments) {
    starts.push_back(position);
    position += argument.size() + 1;
  }
  for (const CommandToken& token : TokenizeCommandLine(command_line)) {
    if (token.Letter != 'p') continue;
    for (size_t i = 0; i < arguments.size(); ++i) {
      const size_t begin = std::max(token.ValueBegin, starts[i]);
      const size_t end = std::min(token.ValueEnd, starts[i] + arguments[i].size());
      if (begin < end) std::memset(argv[i + 1] + (begin - starts[i]), ' ', end - begin);
    }
  }
}

}  // namespace driver
