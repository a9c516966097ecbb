#include "src/driver/command_line_check.h"

#include <string_view>
#include <vector>

#include "platform/desktop/file_identity.h"
#include "src/common/text.h"
#include "src/driver/outline_spec.h"
#include "src/report/standard_output.h"

namespace driver {
namespace {

constexpr const char* kServerSpecForm = "server:application.database";

bool Given(const std::optional<std::string>& value) {
  return value && !value->empty();
}

bool Blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

class SpecCheck {
 public:
  explicit SpecCheck(const ParsedCommandLine& command_line) : command_line_(command_line) {}

  std::optional<std::string> Problem(const std::string& spec, char letter) {
    if (IsFileSpec(spec)) {
      original_is_file_ = letter == '1';
      return std::nullopt;
    }
    const std::string named = Named(spec, letter);
    const size_t colon = spec.find(':');
    if (colon == std::string::npos) {
      return named +
             " is neither an outline file (a name that ends in .otl) nor a server outline (" +
             kServerSpecForm + ")";
    }
    const std::string_view after_server = std::string_view(spec).substr(colon + 1);
    const bool server_only = Blank(after_server);
    if (!server_only && after_server.find('.') == std::string_view::npos) {
      return named + " names no database; write " + kServerSpecForm +
             (letter == '2' ? ", or only server: to take the application and database of " +
                                  command_line_.WrittenAs('1')
                            : std::string());
    }
    ParseOutlineSpec(spec, names_.server, names_.application, names_.database);
    if (names_.server.empty()) return named + " names no server; write " + kServerSpecForm;
    if (server_only && (names_.application.empty() || names_.database.empty())) {
      if (letter == '2' && original_is_file_) {
        return named + " takes the application and database of " + command_line_.WrittenAs('1') +
               ", which is an outline file; write " + kServerSpecForm;
      }
      return named + " names no application and database; write " + kServerSpecForm;
    }
    if (names_.application.empty())
      return named + " names no application; write " + kServerSpecForm;
    if (names_.database.empty()) return named + " names no database; write " + kServerSpecForm;
    return std::nullopt;
  }

 private:
  std::string Named(const std::string& spec, char letter) const {
    return std::string(letter == '1' ? "the original outline " : "the modified outline ") +
           command_line_.WrittenAs(letter) + " " + common::Quoted(spec);
  }

  const ParsedCommandLine& command_line_;
  ServerOutlineNames names_;
  bool original_is_file_ = false;
};

std::optional<std::string> MissingParts(const CommandLineOptions& options,
                                        const std::optional<std::string>& environment_password) {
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

// The JSON rows replace their file: never the report just saved, nor an
// outline being compared.
std::optional<std::string> JsonTargetProblem(const CommandLineOptions& options) {
  if (!Given(options.json)) return std::nullopt;
  const std::string& json = *options.json;
  if (report::NamesStandardOutput(json)) {
    if (Given(options.OutputPath) && report::NamesStandardOutput(*options.OutputPath)) {
      return "--json " + common::Quoted(json) + " and -o " + common::Quoted(*options.OutputPath) +
             " both name standard output; write one of them to a file";
    }
    return std::nullopt;
  }
  if (Given(options.OutputPath) && desktop::IsSameFile(json, *options.OutputPath)) {
    return "--json " + common::Quoted(json) + " names the report's own file (-o)";
  }
  for (const std::optional<std::string>& spec : {options.OriginalSpec, options.ModifiedSpec}) {
    if (Given(spec) && IsFileSpec(*spec) && desktop::IsSameFile(json, *spec)) {
      return "--json " + common::Quoted(json) + " names an outline being compared";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckCommandLine(
    const ParsedCommandLine& command_line, const std::optional<std::string>& environment_password) {
  const CommandLineOptions& options = command_line.options;
  SpecCheck specs(command_line);
  if (Given(options.OriginalSpec)) {
    if (std::optional<std::string> problem = specs.Problem(*options.OriginalSpec, '1')) {
      return problem;
    }
  }
  if (Given(options.ModifiedSpec)) {
    if (std::optional<std::string> problem = specs.Problem(*options.ModifiedSpec, '2')) {
      return problem;
    }
  }
  if (std::optional<std::string> missing = MissingParts(options, environment_password)) {
    return missing;
  }
  return JsonTargetProblem(options);
}

bool LacksOnlyAPassword(const ParsedCommandLine& command_line,
                        const std::optional<std::string>& environment_password) {
  return CheckCommandLine(command_line, environment_password) &&
         !CheckCommandLine(command_line, std::string("any password"));
}

}  // namespace driver
