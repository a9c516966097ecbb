// Whether a batch command line that could be read names all that a run
// needs, checked before the run does anything.
#pragma once

#include <optional>
#include <string>

#include "src/driver/command_line.h"

namespace driver {

// What makes the command line unusable, in one line; nothing when it can be
// run. The environment password stands in for a missing -p.
//
// An outline spec must name an outline in full: a spec that is neither an
// outline file nor server:application.database would name none (the run
// would compare the original with itself), except "server:" alone as the
// modified spec, which takes the original server spec's application and
// database.
std::optional<std::string> CheckCommandLine(const ParsedCommandLine& command_line,
                                            const std::optional<std::string>& environment_password);

// Whether the command line can be run once a password is given, and only
// then: it names a server outline, and neither -p nor the environment gives
// the password.
bool LacksOnlyAPassword(const ParsedCommandLine& command_line,
                        const std::optional<std::string>& environment_password);

// Whether the command line asks for an output besides the workbook (--text,
// --json, --html), which lets it do without -o.
bool GivesAnotherOutput(const CommandLineOptions& options);

// What makes the filters and the colour unusable: an --ignore item that no
// change has as its property, a --color that is none of its words, an empty
// --dimension. Which dimensions there are is known only once the outlines are
// open.
std::optional<std::string> FilterProblem(const CommandLineOptions& options);

}  // namespace driver
