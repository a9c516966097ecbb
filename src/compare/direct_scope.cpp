/*
 * Forwards each row, sheet start and match during the call itself and holds nothing back, so the
 * sink receives them in the order in which the visitor reports them.
 */
#include "src/compare/direct_scope.h"

namespace compare {

DirectScope::DirectScope(const Comparison& comparison)
    : PassScope(comparison.handles, comparison.last_status, comparison.shared_chains,
                comparison.matched),
      sink_(comparison.sink),
      matched_(comparison.matched) {}

void DirectScope::WriteRow(std::string_view label, const ChangeEntry& entry) {
  sink_.Emit(label, entry);
}

void DirectScope::StartDimensionSheet(const SheetStart& start) {
  sink_.BeginSheet(start);
}

void DirectScope::RecordMatch(OlapHandle modified_member, bool named) {
  matched_.AddEntry(modified_member, named);
}

}  // namespace compare
