/*
 * Replaces this process with the interactive program, looked for beside this executable and then
 * in the installed folder. If ExecInteractiveProgram returns at all, no program was started and
 * the reason has been written to err.
 */
#include "src/driver/interactive_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/desktop/product_identity.h"

namespace driver {

std::vector<std::string> InteractiveProgramPlaces(std::string_view executable,
                                                  std::string_view installed_folder) {
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  // For /usr/bin/outline-delta and the folder ../lib/x, the second place lies in /usr/lib/x. An
  // absolute installed folder replaces the executable's folder altogether.
  return {(folder / kInteractiveProgramName).string(),
          (folder / installed_folder / kInteractiveProgramName).lexically_normal().string()};
}

void ExecInteractiveProgram(char** argv, std::string_view installed_folder, std::ostream& err) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    err << desktop::kExecutableName
        << ": cannot find the interactive mode: where this program lies is unknown ("
        << error.message() << ")\n";
    return;
  }
  int last_error = ENOENT;
  std::string last_place;
  for (const std::string& place : InteractiveProgramPlaces(executable.string(), installed_folder)) {
    // execv returns only when it fails, so reaching the next line means trying the next place; the
    // message reports the last one tried.
    execv(place.c_str(), argv);
    last_error = errno;
    last_place = place;
  }
  err << desktop::kExecutableName << ": cannot start the interactive mode " << last_place << ": "
      << std::strerror(last_error) << "\n";
}

}  // namespace driver
