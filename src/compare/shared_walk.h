// A pass shared between threads: one thread walks the outline in outline
// order and cuts its members into ranges; the others visit the ranges, each
// visit writing into its range's recording; once every range is done, the
// recordings are replayed into the comparison in outline order on the
// calling thread, the row limit checked before each visit as a walk step
// does.
#pragma once

#include <unordered_set>

#include "platform/olap/olap_api.h"
#include "src/compare/comparison.h"
#include "src/compare/pass_scope.h"

namespace compare {

using Visitor = void (*)(PassScope& scope, OlapHandle member);

// Whether the pass was made. It is not made, and the comparison is as before,
// when its threading keeps passes on one thread, when the walk does not fill
// one range, when threads cannot be started, and when a call of the walk or
// of a visit returned a non-zero status or a visit raised an error: the
// caller then makes the pass on its own thread. The walk goes past the
// dimensions in `skipped`.
bool WalkShared(const Comparison& comparison, OlapHandle outline, OlapHandle first, Visitor visit,
                const std::unordered_set<OlapHandle>* skipped = nullptr);

}  // namespace compare
