// Gives each dimension its own worksheet: called when a dimension starts, in
// both comparison passes, and once after both passes with an empty name.
#pragma once

#include <string_view>

#include "src/run/run_state.h"

namespace report {

// The one row of the sheet of a dimension in which nothing changed.
inline constexpr std::string_view kNoChangesText = "No changes found in this dimension";

// `matched_name`: in the original-side pass, the name of the modified
// dimension that the original dimension `name` was matched to; empty in the
// modified-side pass and in the closing call.
void WriteDimensionSheet(run::RunState& run, std::string_view name, bool check,
                         std::string_view matched_name = {});

}  // namespace report
