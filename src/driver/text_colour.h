// When the text report is coloured, as the conventions of the shell have it:
// --color=always colours it wherever it goes, --color=never nowhere, and
// "auto" (the default) only on a terminal, unless the environment variable
// NO_COLOR is set to anything or TERM is "dumb".
#pragma once

#include <optional>
#include <string>

namespace driver {

bool ColourTheText(const std::optional<std::string>& color, bool to_terminal);

}  // namespace driver
