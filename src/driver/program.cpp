/*
 * Takes a command line from its parsed form to an exit status. RunProgram wraps RunUnguarded so
 * that running out of memory still gives a message and a status. RunUnguarded deals with help,
 * version and the git mode first, then with an empty command line, and only after those checks and
 * runs a batch comparison. Main fills one RunState, from which DecideBatchOutcome draws the
 * outcome. The outputs beside the report are written only once the report is saved, and a failure
 * among them replaces that outcome.
 */
#include "src/driver/program.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "platform/desktop/descriptor_stream.h"
#include "platform/desktop/product_identity.h"
#include "src/driver/batch_outcome.h"
#include "src/driver/command_line.h"
#include "src/driver/command_line_check.h"
#include "src/driver/git_diff.h"
#include "src/driver/interactive_run.h"
#include "src/driver/main_sequence.h"
#include "src/driver/protected_outputs.h"
#include "src/driver/report_outputs.h"
#include "src/driver/run_services.h"
#include "src/driver/terminal_progress.h"
#include "src/driver/usage_text.h"
#include "src/report/standard_output.h"

namespace driver {
namespace {

constexpr const char* kPasswordVariable = "OUTLINE_DELTA_PASSWORD";

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

// A command line that cannot be run: what is wrong with it, then how the
// program is used.
int Refuse(const std::string& why, std::ostream& err) {
  const std::string name = desktop::kExecutableName;
  err << name << ": " << why << " (see " << name << " --help)\n" << UsageLine();
  return kExitUnusableCommandLine;
}

// The JSON rows, the text and the HTML page, then the summary. An output
// that cannot be written fails the run: a script must not take a missing
// file for a report without changes.
void WriteBesideTheReport(const RunState& run, const CommandLineOptions& options,
                          const report::ReportHeader& header, BatchOutcome& outcome,
                          std::ostream& out, std::ostream& err) {
  if (run.kept_rows) {
    std::optional<std::string> failure;
    // Caught here rather than in RunProgram, so that the shortage becomes part of the outcome and
    // still passes through DiffStyleStatus when the exit code is asked for.
    try {
      failure = WriteReportOutputs(run, options, header, out, OutputsProtected(run));
    } catch (const std::bad_alloc&) {
      failure = "cannot write the outputs beside the report: not enough memory";
    }
    if (failure) {
      outcome = {kExitRunFailed, *failure};
      // Leaves the summary out too, so that the run ends with the one error line of the failed
      // output.
      return;
    }
  }
  if (options.summary) {
    // The summary moves to standard error when the workbook, the JSON rows, the text or the page
    // goes to standard output, where extra lines would spoil the data.
    const bool on_standard_error = StandardOutputCarriesData(options);
    std::ostream& summary = on_standard_error ? err : out;
    std::optional<std::string> failure;
    try {
      run.change_summary.Write(summary);
      failure = desktop::OutputFailure(summary);
      if (failure) {
        failure = std::string("cannot write the summary to ") +
                  (on_standard_error ? "standard error: " : "standard output: ") + *failure;
      }
    } catch (const std::bad_alloc&) {
      failure = "cannot write the summary: not enough memory";
    }
    if (failure) outcome = {kExitRunFailed, *failure};
  }
}

// The status of a run that only writes `text`, the help or the version.
int WriteOnly(const std::string& text, std::ostream& out, std::ostream& err) {
  // A stream keeps quiet about a failed write, so it is asked afterwards: help sent to a full disk
  // must end with kExitRunFailed.
  out << text;
  if (const std::optional<std::string> failure = desktop::OutputFailure(out)) {
    err << desktop::kExecutableName << ": cannot write to standard output: " << *failure << "\n";
    return kExitRunFailed;
  }
  return kExitReportSaved;
}

int RunUnguarded(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 const InteractiveModeStart& start_interactive, int progress_terminal,
                 const PasswordPrompt& ask_password) {
  const std::string name = desktop::kExecutableName;
  const ParsedCommandLine command_line = ParseCommandLine(arguments);
  // A refusal comes before everything else, so a command line that cannot be parsed is refused
  // even when it also asks for help.
  if (command_line.refusal) return Refuse(*command_line.refusal, err);
  if (command_line.options.help) return WriteOnly(HelpText(), out, err);
  if (command_line.options.version) {
    return WriteOnly(name + " " + desktop::ProductVersion() + "\n", out, err);
  }
  // Leaves before the password prompt and the checks below, which concern batch command lines.
  if (command_line.options.git_diff) return RunGitDiff(command_line, out, err);

  if (arguments.empty()) {
    const bool display = HasDisplay();
    // start_interactive is empty by default and is called only when there is a display. A null
    // result and a missing display end with the same status but different messages.
    std::unique_ptr<InteractiveMode> interactive =
        display && start_interactive ? start_interactive() : nullptr;
    if (interactive) return RunInteractive(*interactive, err);
    err << name
        << (display ? ": cannot open the display for the interactive mode; give the outlines on "
                      "the command line\n"
                    : ": no display for the interactive mode; give the outlines on the "
                      "command line\n")
        << HelpText();
    return kExitUnusableCommandLine;
  }

  std::optional<std::string> environment_password = EnvironmentPassword();
  // Asked before the check, so that a typed password counts like one from the environment.
  // LacksOnlyAPassword keeps the user from typing one for a command line that would be refused
  // anyway, and the read of UserName relies on it. When the prompt gives none, CheckCommandLine
  // decides.
  if (ask_password && LacksOnlyAPassword(command_line, environment_password)) {
    environment_password = ask_password(*command_line.options.UserName);
  }
  if (const std::optional<std::string> unusable =
          CheckCommandLine(command_line, environment_password)) {
    return Refuse(*unusable, err);
  }
  // As gzip does: a workbook's bytes would garble the terminal.
  if (report::NamesStandardOutput(command_line.options.OutputPath.value_or("")) &&
      isatty(STDOUT_FILENO)) {
    return Refuse(command_line.WrittenAs('o') +
                      " names standard output, which is a terminal; the workbook is not written "
                      "there: redirect standard output to a file or a pipe",
                  err);
  }

  const CommandLineOptions& options = command_line.options;
  RunState run;
  // Set before Main; its presence later tells WriteBesideTheReport that there are outputs to
  // write.
  if (GivesAnotherOutput(options)) run.kept_rows.emplace();
  run.filter = FilterOf(options);
  // Read before Main, so that the header carries the time the run began and not the time its
  // outputs were written.
  const std::string started = LocalTimeNow();
  // Declared first, so that the temporary outlines, which call it, go first.
  std::optional<TerminalProgress> progress;
  SessionHolder session;
  TemporaryOutlines temporary_files;
  RunServices services{session, temporary_files, nullptr};
  if (progress_terminal >= 0 && !options.quiet) {
    progress.emplace(progress_terminal, run.progress, TerminalProgress::Timing{},
                     LineRewritingOf(progress_terminal));
    // The callback is set only here, where progress holds a value. It keeps a reference to it, so
    // progress must not be reset until Main is through with the temporary outlines.
    temporary_files.OnLockWait([&progress, name] {
      progress->SayOnce(name + ": waiting for another run to finish with the temporary outlines");
    });
  }
  Main(run, Invocation{&command_line, environment_password}, services);
  // The line goes before anything else is written.
  progress.reset();
  BatchOutcome outcome = DecideBatchOutcome(run);
  if (ReportSaved(outcome)) {
    WriteBesideTheReport(run, options, ReportHeaderOf(run, started), outcome, out, err);
  }
  if (!outcome.error_line.empty()) err << name << ": " << outcome.error_line << "\n";
  // Without the exit_code option the number of changes has no influence on the status.
  return options.exit_code ? DiffStyleStatus(outcome, run.change_summary.ChangeCount())
                           : outcome.status;
}

}  // namespace

// A variable that is set to nothing gives an empty string here, which differs from the none of an
// unset one.
std::optional<std::string> EnvironmentPassword() {
  const char* value = std::getenv(kPasswordVariable);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               const InteractiveModeStart& start_interactive, int progress_terminal,
               const PasswordPrompt& ask_password) {
  try {
    return RunUnguarded(arguments, out, err, start_interactive, progress_terminal, ask_password);
  } catch (const std::bad_alloc&) {
    // Short of memory outside the steps of the run, each of which says
    // itself that it failed; written without taking more memory.
    err << desktop::kExecutableName << ": not enough memory\n";
    return kExitRunFailed;
  }
}

}  // namespace driver
