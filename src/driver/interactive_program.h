// The interactive mode as a program of its own: the batch program links no
// Qt, so that what the libraries of the display cost at every start (about
// 15 ms and 15 MiB before main) only the interactive mode pays. An empty
// command line replaces the batch program with it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

inline constexpr const char* kInteractiveProgramName = "outline-delta-interactive";

// Where the interactive program is sought, in turn, for the program at
// `executable`: beside it (a build folder), then in the folder
// `installed_folder` names relative to the program's own (an installation).
std::vector<std::string> InteractiveProgramPlaces(std::string_view executable,
                                                  std::string_view installed_folder);

// Replaces the process with the interactive program, with the same
// arguments (`argv`, null-terminated) and environment; returns only when no
// place held a program that could be started, having said why on `err`.
void ExecInteractiveProgram(char** argv, std::string_view installed_folder, std::ostream& err);

}  // namespace driver
