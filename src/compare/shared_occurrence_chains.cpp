/*
 * Indexes a chain's occurrences by folded parent name and alias, so that finding the first one
 * under a parent takes at most four look-ups instead of a walk. FirstUnder must accept the same
 * parents as SameParent, so the two change together.
 */
#include "src/compare/shared_occurrence_chains.h"

#include <algorithm>

#include "platform/unicode/case_fold.h"

namespace compare {

size_t OccurrenceChain::FirstWith(const std::unordered_map<std::string, size_t>& index,
                                  std::string_view text) const {
  const auto found = index.find(unicode::FoldCase(text));
  // The size stands for not found: it exceeds every position, so std::min drops it.
  return found == index.end() ? occurrences_.size() : found->second;
}

OlapHandle OccurrenceChain::FirstUnder(const ParentNames& parent) const {
  // The four ways SameParent can hold, each answered by one look-up.
  size_t first =
      std::min(FirstWith(by_parent_name_, parent.name), FirstWith(by_parent_alias_, parent.name));
  first = std::min(first, FirstWith(by_parent_name_, parent.alias));
  if (!parent.alias.empty()) first = std::min(first, FirstWith(by_parent_alias_, parent.alias));
  return first < occurrences_.size() ? occurrences_[first] : 0;
}

void OccurrenceChain::Append(OlapHandle occurrence, const ParentNames& parent) {
  // emplace keeps an existing key, so the earliest position stays.
  by_parent_name_.emplace(unicode::FoldCase(parent.name), occurrences_.size());
  by_parent_alias_.emplace(unicode::FoldCase(parent.alias), occurrences_.size());
  occurrences_.push_back(occurrence);
}

}  // namespace compare
