// The two passes over the outlines: depth-first, in outline order, stopping at
// the report's row limit (row_limit.h).
//
// A large outline's pass is shared between threads: one walks the outline and
// cuts the members into ranges, the others visit the ranges, each recording
// what its visits write, and the recordings are replayed into the sink in
// outline order. What the sink receives, the matched members and the statuses
// are then those of a pass on one thread. Should any call of the shared pass
// return a non-zero status, or a visit raise an error, the pass is made again
// on one thread, so that the status rules hold exactly.
#pragma once

#include "platform/olap/olap_api.h"
#include "src/compare/comparison.h"

namespace compare {

void WalkOriginal(const Comparison& comparison, OlapHandle member);
void WalkModified(const Comparison& comparison, OlapHandle member);

}  // namespace compare
