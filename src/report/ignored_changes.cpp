/*
 * Folds the ignored names once, when constructed, so that Emit can compare each change's property
 * with names that are ready folded.
 */
#include "src/report/ignored_changes.h"

#include <algorithm>

#include "platform/unicode/case_fold.h"

namespace report {

IgnoredChanges::IgnoredChanges(compare::ChangeSink& kept,
                               const std::vector<std::string>& properties)
    : kept_(kept) {
  for (const std::string& property : properties) ignored_.push_back(unicode::FoldCase(property));
}

// A change without a property is passed on, whatever names are ignored.
void IgnoredChanges::Emit(std::string_view label, const compare::ChangeEntry& entry) {
  if (entry.property &&
      std::any_of(ignored_.begin(), ignored_.end(), [&](const std::string& folded) {
        return unicode::EqualsFolded(*entry.property, folded);
      })) {
    return;
  }
  kept_.Emit(label, entry);
}

}  // namespace report
