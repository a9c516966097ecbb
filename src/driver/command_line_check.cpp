#include "src/driver/command_line_check.h"

#include <string_view>
#include <vector>

#include "src/driver/command_line.h"
#include "src/driver/outline_spec.h"

namespace driver {
namespace {

constexpr std::string_view kOptionLetters = "12upo";

bool Given(const std::optional<std::string>& value) {
  return value && !value->empty();
}

std::optional<std::string> PathTakenForAnOption(std::string_view command_line) {
  const std::vector<CommandToken> tokens = TokenizeCommandLine(command_line);
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const CommandToken& empty = tokens[i];
    if (kOptionLetters.find(empty.Letter) == std::string_view::npos) continue;
    if (empty.ValueBegin != empty.ValueEnd || !tokens[i + 1].WrittenWithSlash) continue;
    return std::string("the value of -") + empty.Letter +
           " begins with \"/\", which starts a new option; write it right after the letter, as "
           "-" +
           empty.Letter + "/path";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckCommandLine(
    std::string_view command_line, const std::optional<std::string>& environment_password) {
  if (std::optional<std::string> taken = PathTakenForAnOption(command_line)) return taken;
  const CommandLineOptions options = ParseCommandLine(command_line);
  std::vector<std::string> missing;
  if (!Given(options.OriginalSpec)) missing.push_back("the original outline (-1)");
  if (!Given(options.ModifiedSpec)) missing.push_back("the modified outline (-2)");
  if (!Given(options.OutputPath)) missing.push_back("the report's path (-o)");
  const bool needs_login = (Given(options.OriginalSpec) && !IsFileSpec(*options.OriginalSpec)) ||
                           (Given(options.ModifiedSpec) && !IsFileSpec(*options.ModifiedSpec));
  if (needs_login) {
    if (!Given(options.UserName)) missing.push_back("a user name for the server login (-u)");
    const bool has_password =
        options.UserPassword ? !options.UserPassword->empty() : Given(environment_password);
    if (!has_password) {
      missing.push_back("a password for the server login (-p or OUTLINE_DELTA_PASSWORD)");
    }
  }
  if (missing.empty()) return std::nullopt;
  std::string line = "the command line does not give ";
  for (size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) line += i + 1 == missing.size() ? " and " : ", ";
    line += missing[i];
  }
  return line;
}

}  // namespace driver
