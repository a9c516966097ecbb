// A comparison limited to the dimensions that --dimension names (letter case
// ignored): the walks go past every other dimension of the original outline,
// and past every other of the modified one but those the original-side pass
// matched (a renamed dimension keeps its rows). Names that neither outline
// has make the command line unusable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/olap/olap_api.h"
#include "src/compare/matched_members.h"
#include "src/compare/skipped_dimensions.h"

namespace driver {

struct OutlineDimension {
  OlapHandle handle;
  std::string name;
};

// The outline's dimensions in outline order; those up to a failed read.
std::vector<OutlineDimension> ReadDimensions(OlapHandle outline);

// Before the passes: the original outline's dimensions that are not
// selected go into `skipped`. The refusal when a selected name is no
// dimension of either outline, naming the dimensions there are.
std::optional<std::string> SkipOriginalDimensions(const std::vector<std::string>& selected,
                                                  const std::vector<OutlineDimension>& original,
                                                  const std::vector<OutlineDimension>& modified,
                                                  compare::SkippedDimensions& skipped);

// After the original-side pass: the modified outline's dimensions that are
// neither selected nor matched go into `skipped`.
void SkipModifiedDimensions(const std::vector<std::string>& selected,
                            const std::vector<OutlineDimension>& modified,
                            const compare::MatchedMembers& matched,
                            compare::SkippedDimensions& skipped);

}  // namespace driver
