/*
 * Answers one call from git with a diff header and the text report of the two files. RunGitDiff
 * tells an unmerged path from a comparison, has Problem check the options and the argument count,
 * and only then lets Read take the arguments by position. CompareInto writes the header, runs the
 * comparison with its rows kept in memory and prints them. A comparison that fails becomes a line
 * of the diff and does not change the exit status.
 */
#include "src/driver/git_diff.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/product_identity.h"
#include "src/driver/batch_outcome.h"
#include "src/driver/command_line_check.h"
#include "src/driver/empty_outline.h"
#include "src/driver/main_sequence.h"
#include "src/driver/report_outputs.h"
#include "src/driver/run_services.h"
#include "src/driver/text_colour.h"
#include "src/driver/usage_text.h"
#include "src/report/text_report.h"

namespace driver {
namespace {

constexpr std::string_view kNoFile = "/dev/null";
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kReset = "\x1b[m";

// What git gives, by position.
struct GitArguments {
  std::string path;
  std::string old_file;
  std::string old_mode;
  std::string new_file;
  std::string new_mode;
  // The path after a rename, and git's lines about it; empty otherwise.
  std::string new_path;
  std::string rename_lines;
};

// The options that go with --git-diff: those that choose what is compared
// and how the text looks.
bool GoesWithGitDiff(const OptionDefinition& option) {
  // The member pointers identify the options, whatever letter or name they have. The test of rest
  // lets --git-diff itself through, since it is in the given list too.
  return option.rest != nullptr || option.values == &CommandLineOptions::dimensions ||
         option.value == &CommandLineOptions::ignore ||
         option.value == &CommandLineOptions::color || option.flag == &CommandLineOptions::quiet;
}

// Requires options.git_diff to be set. The counts it lets pass are those that Read relies on for
// its fixed positions.
std::optional<std::string> Problem(const ParsedCommandLine& command_line) {
  for (const GivenOption& given : command_line.given) {
    if (!GoesWithGitDiff(*given.definition)) {
      return given.written_as + " does not go with --git-diff";
    }
  }
  const size_t count = command_line.options.git_diff->size();
  if (count != 7 && count != 9) {
    return "--git-diff takes the 7 arguments that git gives an external diff driver (path "
           "old-file old-hex old-mode new-file new-hex new-mode), or 9 for a renamed file; it "
           "was given " +
           std::to_string(count);
  }
  return FilterProblem(command_line.options);
}

GitArguments Read(const std::vector<std::string>& arguments) {
  // Positions 2 and 5 are the object names, which the diff does not use.
  GitArguments git{arguments[0], arguments[1], arguments[3], arguments[4], arguments[6], {}, {}};
  if (arguments.size() == 9) {
    git.new_path = arguments[7];
    git.rename_lines = arguments[8];
    // Header puts the "--- " line right after these lines, and Emboldened needs a newline at the
    // end of every line.
    if (!git.rename_lines.empty() && git.rename_lines.back() != '\n') git.rename_lines += '\n';
  }
  return git;
}

// As git heads a diff of its own.
std::string Header(const GitArguments& git) {
  const std::string new_path = git.new_path.empty() ? git.path : git.new_path;
  std::string header = "diff --outline-delta a/" + git.path + " b/" + new_path + "\n";
  // An added plan.otl with mode 100644 gives "new file mode 100644", then "--- /dev/null" and "+++
  // b/plan.otl". The two /dev/null cases come first, so the modes are compared only when both
  // files exist.
  if (git.old_file == kNoFile) {
    header += "new file mode " + git.new_mode + "\n";
  } else if (git.new_file == kNoFile) {
    header += "deleted file mode " + git.old_mode + "\n";
  } else if (git.old_mode != git.new_mode) {
    header += "old mode " + git.old_mode + "\nnew mode " + git.new_mode + "\n";
  }
  header += git.rename_lines;
  header += "--- " + (git.old_file == kNoFile ? std::string(kNoFile) : "a/" + git.path) + "\n";
  header += "+++ " + (git.new_file == kNoFile ? std::string(kNoFile) : "b/" + new_path) + "\n";
  return header;
}

// Each line gets its own start and reset, so none depends on the line before. The text must end in
// a newline, as Header's does: without one, find gives npos, end + 1 wraps round to 0 and the loop
// starts again from the top.
std::string Emboldened(const std::string& lines) {
  std::string bold;
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find('\n', start);
    bold += std::string(kBold) + lines.substr(start, end - start) + std::string(kReset) + "\n";
    start = end + 1;
  }
  return bold;
}

// Where git shows a diff: a terminal, or the pager it started for one.
bool ShownOnATerminal() {
  const char* pager = std::getenv("GIT_PAGER_IN_USE");
  // When git pipes its output into a pager, standard output is no terminal for this program, but
  // git sets GIT_PAGER_IN_USE to "true".
  return isatty(STDOUT_FILENO) || (pager != nullptr && std::string_view(pager) == "true");
}

// Compares the two files and writes the text report after the header; the
// header and the one line of a comparison that failed otherwise.
void CompareInto(const GitArguments& git, const CommandLineOptions& options,
                 const std::string& header, const report::TextReportStyle& style,
                 std::ostream& out) {
  // Declared before the session, so it is destroyed after it and the temporary file is there for
  // as long as the session may have it open. It is made even when neither side is /dev/null.
  EmptyOutline empty;
  const auto file_for = [&](const std::string& file) {
    return file == kNoFile ? empty.Path() : file;
  };
  const std::string new_path = git.new_path.empty() ? git.path : git.new_path;
  const GivenOutlineFiles files{"a/" + git.path, file_for(git.old_file), "b/" + new_path,
                                file_for(git.new_file)};
  const std::string name = desktop::kExecutableName;
  // Written before anything can fail, so that an error line also stands under the path it belongs
  // to.
  out << header;
  if (!empty.Failure().empty()) {
    out << name << ": " << empty.Failure() << "\n";
    return;
  }
  RunState run;
  run.outlines_may_be_empty = true;
  // Gives the run a place to keep its rows; WriteTextReport reads them from there once the run is
  // over.
  run.kept_rows.emplace();
  run.filter = FilterOf(options);
  SessionHolder session;
  TemporaryOutlines temporary_files;
  RunServices services{session, temporary_files, nullptr};
  Main(run, Invocation{nullptr, std::nullopt, &files}, services);
  const BatchOutcome outcome = DecideBatchOutcome(run);
  if (!ReportSaved(outcome)) {
    out << name << ": " << outcome.error_line << "\n";
    return;
  }
  report::WriteTextReport(*run.kept_rows, ReportHeaderOf(run, {}), style,
                          [&](std::string_view text) {
                            out << text;
                            return static_cast<bool>(out);
                          });
}

}  // namespace

int RunGitDiff(const ParsedCommandLine& command_line, std::ostream& out, std::ostream& err) {
  const std::string name = desktop::kExecutableName;
  const CommandLineOptions& options = command_line.options;
  const std::vector<std::string>& arguments = *options.git_diff;
  // Comes before Problem, whose count test would refuse the single argument of an unmerged path.
  if (arguments.size() == 1) {
    out << "* Unmerged path " << arguments[0] << "\n";
  } else if (const std::optional<std::string> problem = Problem(command_line)) {
    err << name << ": " << *problem << " (see " << name << " --help)\n" << UsageLine();
    return kExitUnusableCommandLine;
  } else {
    const GitArguments git = Read(arguments);
    const bool on_a_terminal = ShownOnATerminal();
    const report::TextReportStyle style{false, ColourTheText(options.color, on_a_terminal),
                                        on_a_terminal};
    CompareInto(git, options, style.colour ? Emboldened(Header(git)) : Header(git), style, out);
  }
  // Buffered text may fail only when it is flushed, so the stream is tested after this and not
  // before.
  out.flush();
  if (!out) {
    err << name << ": cannot write the diff to standard output\n";
    return kExitRunFailed;
  }
  return kExitReportSaved;
}

}  // namespace driver
