// What the original-side pass has read of the occurrence chains of the
// modified outline: a member, then its shared occurrences in outline order,
// each with its parent's name and alias. Every shared member of the original
// outline walks the chain of its counterpart until it finds the occurrence
// under its own parent; without this memory, a member shared under thousands
// of parents would make the pass read the chain once per occurrence, which
// grows with the square of their number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/olap/olap_api.h"
#include "src/compare/same_parent.h"

namespace compare {

class OccurrenceChain {
 public:
  // The first occurrence read so far whose parent is the same as `parent`;
  // 0 when none is.
  OlapHandle FirstUnder(const ParentNames& parent) const;
  void Append(OlapHandle occurrence, const ParentNames& parent);
  bool Empty() const { return occurrences_.empty(); }
  OlapHandle Last() const { return occurrences_.back(); }
  // Every occurrence has been read: the one after the last is none.
  bool complete = false;

 private:
  size_t FirstWith(const std::unordered_map<std::string, size_t>& index,
                   std::string_view text) const;

  std::vector<OlapHandle> occurrences_;
  // Positions by folded parent name and folded parent alias (the first only).
  std::unordered_map<std::string, size_t> by_parent_name_;
  std::unordered_map<std::string, size_t> by_parent_alias_;
};

// Chains by the member that starts them (the counterpart found by name or
// alias). Only reads that all succeeded are kept.
using SharedOccurrenceChains = std::unordered_map<OlapHandle, OccurrenceChain>;

}  // namespace compare
