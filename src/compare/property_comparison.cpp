/*
 * Turns an old and a new value of a property into at most one change row, written through
 * whichever scope the caller passes, so a visit on one thread and a recorded visit share the same
 * rules. Texts are compared without regard to letter case, codes by number.
 */
#include "src/compare/property_comparison.h"

#include "platform/unicode/case_fold.h"
#include "src/compare/change_entries.h"

namespace compare {

bool TextValuesDiffer(std::string_view old_value, std::string_view new_value) {
  return !unicode::EqualNoCase(old_value, new_value);
}

void CompareTextProperty(PassScope& scope, std::string_view row_label,
                         std::string_view property_label, std::string_view old_value,
                         std::string_view new_value) {
  // The one-sided cases come first, so a value that appears or disappears is reported as added or
  // removed. Two empty values reach the last test, where they compare equal and give no row.
  if (old_value.empty() && !new_value.empty()) {
    scope.WriteRow(row_label, AddedValueEntry(property_label, new_value));
  } else if (!old_value.empty() && new_value.empty()) {
    scope.WriteRow(row_label, RemovedValueEntry(property_label, old_value));
  } else if (TextValuesDiffer(old_value, new_value)) {
    scope.WriteRow(row_label, ChangedValueEntry(property_label, old_value, new_value));
  }
}

void CompareCodedProperty(PassScope& scope, std::string_view row_label,
                          std::string_view property_label, int16_t old_code, int16_t new_code,
                          std::span<const std::string_view> code_labels) {
  // The codes decide, not their labels.
  if (old_code == new_code) return;
  scope.WriteRow(row_label, ChangedValueEntry(property_label, CodeLabel(code_labels, old_code),
                                              CodeLabel(code_labels, new_code)));
}

void CompareCodedProperty(PassScope& scope, std::string_view row_label,
                          const CodedProperty& property, int16_t old_code, int16_t new_code) {
  CompareCodedProperty(scope, row_label, property.label, old_code, new_code, property.code_labels);
}

}  // namespace compare
