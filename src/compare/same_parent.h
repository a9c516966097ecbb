// The rule that decides whether a member moved: whether its parent in the
// modified outline is the same as its parent in the original one.
#pragma once

#include <string_view>

namespace compare {

// Views into the records they were read into.
struct ParentNames {
  std::string_view name;
  std::string_view alias;
};

// A parent that was renamed but kept its old name as an alias, or whose alias
// became its name, or that kept its (non-empty) alias, is the same parent.
// Letter case is ignored.
bool SameParent(const ParentNames& original, const ParentNames& modified);

}  // namespace compare
