/*
 * Decides whether a parsed command line can start a run and puts the first obstacle into one line
 * of text; nullopt means there is none. CheckCommandLine looks at the two outline specs, then at
 * what is missing, then at the filters and the output targets, and stops at the first answer. One
 * SpecCheck serves a whole check and carries the original spec's names over to the modified one,
 * so the original has to be looked at first. LacksOnlyAPassword runs the same check twice, and
 * FilterProblem is also called for --git-diff.
 */
#include "src/driver/command_line_check.h"

#include <string_view>
#include <vector>

#include "platform/desktop/file_identity.h"
#include "src/common/text.h"
#include "src/compare/change_entries.h"
#include "src/driver/outline_spec.h"
#include "src/report/report_filter.h"
#include "src/report/standard_output.h"

namespace driver {
namespace {

constexpr const char* kServerSpecForm = "server:application.database";

// An option with an empty value counts as not given: -o "" leaves the report's path missing just
// as no -o does.
bool Given(const std::optional<std::string>& value) {
  return value && !value->empty();
}

// An empty text has no character to find either, so both "" and "  " are blank; a tab is not.
bool Blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Checks one spec after the other with shared state: what the call for '1' leaves in names_ and
// original_is_file_ is read by the call for '2'. Each check of a command line therefore needs a
// new object.
class SpecCheck {
 public:
  explicit SpecCheck(const ParsedCommandLine& command_line) : command_line_(command_line) {}

  std::optional<std::string> Problem(const std::string& spec, char letter) {
    if (IsFileSpec(spec)) {
      // A file spec is complete by itself and leaves names_ alone. The flag only serves to explain
      // a later "server:" that finds no application and database to take.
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
    // For srv:Sales.Plan this is "Sales.Plan". For srv: it is empty, since substr may start right
    // at the end of the text, and server_only becomes true.
    const std::string_view after_server = std::string_view(spec).substr(colon + 1);
    const bool server_only = Blank(after_server);
    // Tested before the spec is parsed: srv:Sales has text after the colon but no dot, and must
    // not go on while names_ may still hold the original spec's database.
    if (!server_only && after_server.find('.') == std::string_view::npos) {
      return named + " names no database; write " + kServerSpecForm +
             (letter == '2' ? ", or only server: to take the application and database of " +
                                  command_line_.WrittenAs('1')
                            : std::string());
    }
    // For the modified spec, names_ still holds what the original one put there. With -1
    // srv:Sales.Plan -2 other: the application and database remain Sales and Plan, which is how
    // the short form is filled in; clearing names_ between the two calls would break it.
    ParseOutlineSpec(spec, names_.server, names_.application, names_.database);
    if (names_.server.empty()) return named + " names no server; write " + kServerSpecForm;
    // The names are still empty here when "server:" is itself the original spec, or when the
    // original is a file or was not given.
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

// Gathers everything that is absent before it answers, so that one message lists it all. A login
// is needed as soon as one given spec is not a file; an absent spec asks for no login.
std::optional<std::string> MissingParts(const CommandLineOptions& options,
                                        const std::optional<std::string>& environment_password) {
  std::vector<std::string> missing;
  if (!Given(options.OriginalSpec)) missing.push_back("the original outline (-1)");
  if (!Given(options.ModifiedSpec)) missing.push_back("the modified outline (-2)");
  if (!Given(options.OutputPath) && !GivesAnotherOutput(options)) {
    missing.push_back("the report's path (-o) or another output (--text, --json or --html)");
  }
  const bool needs_login = (Given(options.OriginalSpec) && !IsFileSpec(*options.OriginalSpec)) ||
                           (Given(options.ModifiedSpec) && !IsFileSpec(*options.ModifiedSpec));
  if (needs_login) {
    if (!Given(options.UserName)) missing.push_back("a user name for the server login (-u)");
    // A given -p wins over the environment even when it is empty: with -p "" and the variable set,
    // the password still counts as missing.
    const bool has_password =
        options.UserPassword ? !options.UserPassword->empty() : Given(environment_password);
    if (!has_password) {
      missing.push_back("a password for the server login (-p or OUTLINE_DELTA_PASSWORD)");
    }
  }
  if (missing.empty()) return std::nullopt;
  return "the command line does not give " + common::Enumerated(missing);
}

// The outputs besides the workbook, by option, in the order they are written.
struct NamedOutput {
  const char* option;
  // Refers into the CommandLineOptions it was made from, so a NamedOutput must not outlive them.
  const std::optional<std::string>& path;
};

std::vector<NamedOutput> OutputsBesideTheWorkbook(const CommandLineOptions& options) {
  return {{"--json", options.json}, {"--text", options.text}, {"--html", options.html}};
}

// Each output replaces its file: never the report, another output, nor an
// outline being compared; and only one of them takes standard output.
std::optional<std::string> OutputTargetProblem(const CommandLineOptions& options) {
  // Starts with the report's path and grows by each output that passed, so each pair is compared
  // once and the later one is refused: for --json a.txt --text a.txt the message is about --text
  // and names --json. The -o entry may be empty, hence the test in the inner loop.
  std::vector<NamedOutput> earlier{{"-o", options.OutputPath}};
  for (const NamedOutput& output : OutputsBesideTheWorkbook(options)) {
    if (!Given(output.path)) continue;
    const std::string& path = *output.path;
    const std::string named = std::string(output.option) + " " + common::Quoted(path);
    for (const NamedOutput& other : earlier) {
      if (!Given(other.path)) continue;
      const bool both_standard_output =
          report::NamesStandardOutput(path) && report::NamesStandardOutput(*other.path);
      if (both_standard_output) {
        return named + " and " + other.option + " " + common::Quoted(*other.path) +
               " both name standard output; write one of them to a file";
      }
      if (!report::NamesStandardOutput(path) && desktop::IsSameFile(path, *other.path)) {
        return named + (std::string_view(other.option) == "-o"
                            ? std::string(" names the report's own file (-o)")
                            : " names the file of " + std::string(other.option));
      }
    }
    // Standard output replaces no file and a server spec names none, so only a path and a file
    // spec are compared.
    if (!report::NamesStandardOutput(path)) {
      for (const std::optional<std::string>& spec : {options.OriginalSpec, options.ModifiedSpec}) {
        if (Given(spec) && IsFileSpec(*spec) && desktop::IsSameFile(path, *spec)) {
          return named + " names an outline being compared";
        }
      }
    }
    earlier.push_back(output);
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
  // Specs that are absent or empty went past the tests above unexamined; they are reported here
  // together with the other missing parts.
  if (std::optional<std::string> missing = MissingParts(options, environment_password)) {
    return missing;
  }
  if (std::optional<std::string> problem = FilterProblem(options)) return problem;
  return OutputTargetProblem(options);
}

bool GivesAnotherOutput(const CommandLineOptions& options) {
  return Given(options.json) || Given(options.text) || Given(options.html);
}

std::optional<std::string> FilterProblem(const CommandLineOptions& options) {
  if (options.color && *options.color != "auto" && *options.color != "always" &&
      *options.color != "never") {
    return "--color " + common::Quoted(*options.color) + " is none of auto, always and never";
  }
  for (const std::string& dimension : options.dimensions) {
    if (Blank(dimension)) return std::string("--dimension is given an empty name");
  }
  // Leaving --ignore out is fine; giving it a value in which no name is found is refused below.
  if (!options.ignore) return std::nullopt;
  const std::vector<std::string> properties = report::SplitNameList(*options.ignore);
  if (properties.empty()) {
    return "--ignore " + common::Quoted(*options.ignore) + " names no property";
  }
  for (const std::string& property : properties) {
    if (report::IsPropertyName(property)) continue;
    std::string known;
    // Each name brings its own comma, so the list runs on into the closing "and an attribute
    // dimension's name".
    for (const std::string_view name : compare::FixedPropertyNames()) {
      known += std::string(name) + ", ";
    }
    return "--ignore names " + common::Quoted(property) +
           ", which no change has; the properties are " + known +
           "and an attribute dimension's name followed by \" Attribute\"";
  }
  return std::nullopt;
}

// The first check has to fail, and the second, with a made-up environment password, has to pass.
// The wording of that password does not matter, because only its being non-empty is tested. After
// an empty -p the second check fails too, so the answer is false.
bool LacksOnlyAPassword(const ParsedCommandLine& command_line,
                        const std::optional<std::string>& environment_password) {
  return CheckCommandLine(command_line, environment_password) &&
         !CheckCommandLine(command_line, std::string("any password"));
}

}  // namespace driver
