// What a run's outputs, the report (-o) and the JSON rows (--json), must
// never replace.
#pragma once

#include "platform/desktop/file_identity.h"
#include "src/driver/run_state.h"

namespace driver {

// The run's input outlines, the files of every server catalog that the
// client settings name (its settings and its stored outlines), and the
// private folder of the temporary outlines with all in it.
desktop::ProtectedPaths OutputsProtected(const RunState& run);

}  // namespace driver
