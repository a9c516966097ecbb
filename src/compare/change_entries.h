// The change entries of the report: each change's text (change_texts.h) with
// the same change as fields, made from the values the engine compared.
#pragma once

#include <span>
#include <string_view>

#include "src/compare/change_entry.h"

namespace compare {

// An entry whose text is one fixed line: that line is its kind too.
ChangeEntry FixedEntry(std::string_view text);

ChangeEntry AddedValueEntry(std::string_view property_label, std::string_view new_value);
ChangeEntry RemovedValueEntry(std::string_view property_label, std::string_view old_value);
ChangeEntry ChangedValueEntry(std::string_view property_label, std::string_view old_value,
                              std::string_view new_value);
ChangeEntry MovedEntry(std::string_view old_parent_name, std::string_view new_parent_name);
ChangeEntry RenamedEntry(std::string_view old_member_name, std::string_view new_member_name);
ChangeEntry NotFoundEntry();
ChangeEntry SharedMemberNotFoundEntry();
ChangeEntry UdaRemovedEntry(std::string_view uda);
ChangeEntry UdaAddedEntry(std::string_view uda);
ChangeEntry MemberAddedEntry();
ChangeEntry SharedMemberAddedEntry(std::string_view parent_name);

// What the entries name as their property, but for the associations with
// attribute members, whose property is their attribute dimension's name
// followed by " Attribute" (AttributePropertyLabel).
std::span<const std::string_view> FixedPropertyNames();

}  // namespace compare
