// What a run under way tells the user of its progress, in a window's words.
#pragma once

#include <optional>
#include <string>

#include "src/common/run_progress.h"

namespace common {

// "Opening the original outline…", "Compared 12,345 of 40,000 members"...
std::string ProgressText(const RunProgress& progress);

// How much of the comparison is done, 0 to 100; none until the total is
// known.
std::optional<int> ProgressPercent(const RunProgress& progress);

}  // namespace common
