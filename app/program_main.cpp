/*
 * Runs either program from start to exit status: it copies the arguments, prepares the process,
 * then hands RunProgram the output streams, the password prompt and the caller's way to start the
 * interactive mode. The status passes through CloseStandardOutput, which has the last word on the
 * exit code.
 */
#include "app/program_main.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/desktop/core_dumps.h"
#include "platform/desktop/descriptor_stream.h"
#include "platform/desktop/process_signals.h"
#include "platform/desktop/product_identity.h"
#include "src/driver/password_blanking.h"
#include "src/driver/password_prompt.h"
#include "src/driver/program.h"

int ProgramMain(int argc, char** argv, InteractiveStart start_interactive) {
  // Copied before BlankPasswordArguments gets argv, so RunProgram receives the arguments as typed.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  driver::BlankPasswordArguments(argc, argv);
  if (driver::MayHoldAPassword(arguments, driver::EnvironmentPassword().has_value())) {
    desktop::ForbidCoreDumps();
  }
  desktop::PrepareProcessSignals();
  desktop::DescriptorStream out(STDOUT_FILENO);
  const int status = driver::RunProgram(
      arguments, out, std::cerr,
      [&argc, argv, start_interactive] { return start_interactive(argc, argv); },
      isatty(STDERR_FILENO) ? STDERR_FILENO : -1, driver::AskPasswordOnTerminal);
  return desktop::CloseStandardOutput(out, status, desktop::kExecutableName, std::cerr);
}
