// What the two passes of a comparison work with: the open outlines, where
// their statuses go, what they remember from one member to the next and from
// the first pass to the second, and the sink that receives what they find.
// The run owns each of these; a comparison only refers to them.
#pragma once

#include "platform/olap/olap_api.h"
#include "src/common/run_progress.h"
#include "src/compare/change_sink.h"
#include "src/compare/matched_members.h"
#include "src/compare/pass_threading.h"
#include "src/compare/shared_occurrence_chains.h"
#include "src/compare/skipped_dimensions.h"

namespace compare {

struct PassHandles {
  OlapHandle original_outline = 0;
  OlapHandle modified_outline = 0;
  // The context that opened the outlines, which receives their item lists.
  OlapHandle local_context = 0;
};

struct Comparison {
  PassHandles handles;
  // Every API call's status, as a pass on one thread leaves it.
  OlapStatus& last_status;
  // Filled by the original-side pass, read by the modified-side pass.
  MatchedMembers& matched;
  // The occurrence chains of the modified outline that the original-side
  // pass has read.
  SharedOccurrenceChains& shared_chains;
  ChangeSink& sink;
  // How far the passes have come, for another thread to show.
  common::RunProgress& progress;
  PassThreading threading;
  // The dimensions left out; none without.
  const SkippedDimensions* skipped_dimensions = nullptr;
};

}  // namespace compare
