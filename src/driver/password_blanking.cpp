/*
 * Both functions parse the arguments again with ParseCommandLine and work from its result: one
 * maps each value it found back to its bytes in argv, the other judges whether a password could
 * come up.
 */
#include "src/driver/password_blanking.h"

#include <cstring>
#include <string>
#include <vector>

#include "src/driver/command_line.h"
#include "src/driver/outline_spec.h"

namespace driver {

void BlankPasswordArguments(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const GivenOption& given : ParseCommandLine(arguments).given) {
    if (given.definition->value != &CommandLineOptions::UserPassword) continue;
    // argv[0] is the program: argument i is argv[i + 1].
    if (given.glued) {
      // For "-psecret", where written_as is "-p", the pointer skips two bytes and six blanks cover
      // the value; the option itself stays readable.
      char* value = argv[given.argument + 1] + given.written_as.size();
      std::memset(value, ' ', std::strlen(value));
    }
    for (size_t i = given.argument + 1; i < given.value_end; ++i) {
      std::memset(argv[i + 1], ' ', std::strlen(argv[i + 1]));
    }
  }
}

bool MayHoldAPassword(const std::vector<std::string>& arguments, bool environment_password) {
  if (arguments.empty() || environment_password) return true;
  const CommandLineOptions options = ParseCommandLine(arguments).options;
  if (options.UserPassword) return true;
  for (const std::optional<std::string>& spec : {options.OriginalSpec, options.ModifiedSpec}) {
    if (spec && !IsFileSpec(*spec)) return true;
  }
  return false;
}

}  // namespace driver
