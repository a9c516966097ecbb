#include "src/driver/program.h"

#include <cstdlib>

#include "platform/desktop/product_identity.h"
#include "src/driver/batch_outcome.h"
#include "src/driver/command_line.h"
#include "src/driver/command_line_check.h"
#include "src/driver/interactive_run.h"
#include "src/driver/main_sequence.h"
#include "src/driver/run_services.h"

namespace driver {
namespace {

constexpr const char* kPasswordVariable = "OUTLINE_DELTA_PASSWORD";

bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

std::optional<std::string> EnvironmentPassword() {
  const char* value = std::getenv(kPasswordVariable);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::string UsageText() {
  const std::string name = desktop::kExecutableName;
  return "Usage: " + name +
         " -1 ORIGINAL -2 MODIFIED -o REPORT.xlsx [-u USER] [-p PASSWORD]\n"
         "       " +
         name +
         " --help | --version\n"
         "\n"
         "Compares two database outlines member by member and saves every difference\n"
         "in a workbook, one worksheet per dimension.\n"
         "\n"
         "  -1 SPEC   the original outline\n"
         "  -2 SPEC   the modified outline\n"
         "  -o PATH   where the report is saved\n"
         "  -u USER   user name for the server logins\n"
         "  -p PASS   password for the server logins; without -p it is taken from\n"
         "            the environment variable OUTLINE_DELTA_PASSWORD\n"
         "\n"
         "A SPEC is an outline file (its name ends in .otl) or server:application.database.\n"
         "Options may also be written with \"/\"; a value runs up to the next \" -\" or \" /\",\n"
         "so a value that begins with \"/\" follows its letter directly: -o/tmp/report.xlsx.\n"
         "Without arguments the program starts interactively (this needs a display).\n"
         "\n"
         "Exit status: 0 report saved, 1 the run failed, 2 the command line is unusable,\n"
         "3 report saved but cut short at the row limit.\n";
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               const InteractiveModeStart& start_interactive) {
  const std::string name = desktop::kExecutableName;
  if (arguments.size() == 1 && arguments[0] == "--help") {
    out << UsageText();
    return kExitReportSaved;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << name << " " << desktop::ProductVersion() << "\n";
    return kExitReportSaved;
  }

  const std::string command_line = JoinArguments(arguments);
  if (command_line.empty()) {
    const bool display = HasDisplay();
    std::unique_ptr<InteractiveMode> interactive =
        display && start_interactive ? start_interactive() : nullptr;
    if (interactive) return RunInteractive(*interactive, err);
    err << name
        << (display ? ": cannot open the display for the interactive mode; give the outlines on "
                      "the command line\n"
                    : ": no display for the interactive mode; give the outlines on the "
                      "command line\n")
        << UsageText();
    return kExitUnusableCommandLine;
  }

  const std::optional<std::string> environment_password = EnvironmentPassword();
  if (const std::optional<std::string> unusable =
          CheckCommandLine(command_line, environment_password)) {
    err << name << ": " << *unusable << " (see " << name << " --help)\n";
    return kExitUnusableCommandLine;
  }

  RunState run;
  SessionHolder session;
  TemporaryOutlines temporary_files;
  RunServices services{session, temporary_files, nullptr};
  Main(run, Invocation{command_line, environment_password}, services);
  const BatchOutcome outcome = DecideBatchOutcome(run);
  if (!outcome.FailureLine.empty()) err << name << ": " << outcome.FailureLine << "\n";
  return outcome.Status;
}

}  // namespace driver
