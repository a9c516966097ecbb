// The two property comparisons that produce most of the change rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "src/compare/change_texts.h"
#include "src/compare/pass_scope.h"

namespace compare {

// At most one row: added (old empty), removed (new empty) or changed
// (different without regard to letter case); none exactly when the values
// are equal without regard to letter case (TextValuesDiffer is false).
bool TextValuesDiffer(std::string_view old_value, std::string_view new_value);
void CompareTextProperty(PassScope& scope, std::string_view row_label,
                         std::string_view property_label, std::string_view old_value,
                         std::string_view new_value);

// At most one row, when the codes differ, with the codes' labels.
void CompareCodedProperty(PassScope& scope, std::string_view row_label,
                          std::string_view property_label, int16_t old_code, int16_t new_code,
                          std::span<const std::string_view> code_labels);

// The same, for one of the coded properties of change_texts.h.
void CompareCodedProperty(PassScope& scope, std::string_view row_label,
                          const CodedProperty& property, int16_t old_code, int16_t new_code);

}  // namespace compare
