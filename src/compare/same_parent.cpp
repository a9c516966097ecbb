#include "src/compare/same_parent.h"

#include "src/common/text.h"

namespace compare {

bool SameParent(const ParentNames& original, const ParentNames& modified) {
  using common::EqualNoCase;
  return EqualNoCase(modified.name, original.name) || EqualNoCase(modified.alias, original.name) ||
         EqualNoCase(modified.name, original.alias) ||
         (!original.alias.empty() && EqualNoCase(modified.alias, original.alias));
}

}  // namespace compare
