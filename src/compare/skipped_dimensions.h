// The dimensions that a comparison leaves out, when it is to compare only
// some: each outline's by handle. A walk goes past them at the top of the
// outline, visiting neither them nor any of their members.
#pragma once

#include <unordered_set>

#include "platform/olap/olap_api.h"

namespace compare {

struct SkippedDimensions {
  std::unordered_set<OlapHandle> original;
  std::unordered_set<OlapHandle> modified;
};

// Whether a walk goes past `dimension`; never without a set.
inline bool IsSkipped(const std::unordered_set<OlapHandle>* skipped, OlapHandle dimension) {
  return skipped != nullptr && skipped->contains(dimension);
}

}  // namespace compare
