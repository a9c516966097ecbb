/*
 * Matches two parents by name and alias crosswise, where two empty aliases do not count as a match
 * between them.
 */
#include "src/compare/same_parent.h"

#include "platform/unicode/case_fold.h"

namespace compare {

bool SameParent(const ParentNames& original, const ParentNames& modified) {
  using unicode::EqualNoCase;
  return EqualNoCase(modified.name, original.name) || EqualNoCase(modified.alias, original.name) ||
         EqualNoCase(modified.name, original.alias) ||
         (!original.alias.empty() && EqualNoCase(modified.alias, original.alias));
}

}  // namespace compare
