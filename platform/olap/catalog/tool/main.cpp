// outline-delta-catalog: administers the server catalogs of the client API.
#include <unistd.h>

#include <iostream>

#include "platform/desktop/descriptor_stream.h"
#include "platform/desktop/process_signals.h"
#include "platform/olap/catalog/command.h"
#include "platform/olap/catalog/password_input.h"

int main(int argc, char** argv) {
  // The program name in argv[0] is left out.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  desktop::PrepareProcessSignals();
  desktop::DescriptorStream out(STDOUT_FILENO);
  const int status = olap::RunCatalogCommand(
      arguments, out, std::cerr,
      [](std::string_view user, std::string& password, std::string& error) {
        // Standard input and standard error serve the password, so standard output carries just
        // what the command writes.
        return olap::ReadNewPassword(STDIN_FILENO, STDERR_FILENO, user, password, error);
      });
  // The command's status is handed to the closing of the output, whose result becomes the exit
  // status.
  return desktop::CloseStandardOutput(out, status, "outline-delta-catalog", std::cerr);
}
