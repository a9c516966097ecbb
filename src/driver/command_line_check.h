// Whether a batch command line names all that a run needs, checked before the
// run does anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace driver {

// What makes the command line unusable, in one line; nothing when it can be
// run. The environment password stands in for a missing -p.
//
// Since " /" starts an option, a value written after a blank cannot begin
// with "/": "-o /opt/report.xlsx" reads as an empty -o and "-opt/report.xlsx".
// An option left empty right before an option written with "/" is refused
// for that reason, rather than run with a value taken from a path.
std::optional<std::string> CheckCommandLine(std::string_view command_line,
                                            const std::optional<std::string>& environment_password);

}  // namespace driver
