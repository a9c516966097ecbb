/*
 * Builds the change entries, each holding a change both as display text and as separate fields.
 * The wording comes from the functions and constants of change_texts.h, while the kind, property
 * and values are set here from the same arguments. An old or new value that a change does not have
 * is left unset, which differs from one that is set but empty. Entries own copies of their
 * strings, so the views passed in need not outlive the call.
 */
#include "src/compare/change_entries.h"

#include <string>

#include "src/compare/change_texts.h"

namespace compare {
namespace {

constexpr std::string_view kParentProperty = "Parent";
constexpr std::string_view kNameProperty = "Name";
constexpr std::string_view kUdaProperty = "UDA";

std::string Joined(std::string_view first, std::string_view second) {
  return std::string(first) + std::string(second);
}

}  // namespace

// Property and both values stay unset, since a fixed line names none of them.
ChangeEntry FixedEntry(std::string_view text) {
  return {std::string(text), std::string(text), std::nullopt, std::nullopt, std::nullopt};
}

// The braces fill the fields by position: text, kind, property, old value, new value. For "Alias"
// and "Cola" the text is Added Alias "Cola", the kind is Added Alias, and the old value is unset.
// The two value fields have the same type, so swapping them would still compile.
ChangeEntry AddedValueEntry(std::string_view property_label, std::string_view new_value) {
  return {AddedValueText(property_label, new_value), Joined("Added ", property_label),
          std::string(property_label), std::nullopt, std::string(new_value)};
}

ChangeEntry RemovedValueEntry(std::string_view property_label, std::string_view old_value) {
  return {RemovedValueText(property_label, old_value), Joined("Removed ", property_label),
          std::string(property_label), std::string(old_value), std::nullopt};
}

ChangeEntry ChangedValueEntry(std::string_view property_label, std::string_view old_value,
                              std::string_view new_value) {
  return {ChangedValueText(property_label, old_value, new_value),
          Joined("Changed ", property_label), std::string(property_label), std::string(old_value),
          std::string(new_value)};
}

// The text spreads over three lines and names both parents; the kind is only its first word.
ChangeEntry MovedEntry(std::string_view old_parent_name, std::string_view new_parent_name) {
  return {MovedText(old_parent_name, new_parent_name), "Moved", std::string(kParentProperty),
          std::string(old_parent_name), std::string(new_parent_name)};
}

// The text gives the new name alone, so the old name is found only in the old value field.
ChangeEntry RenamedEntry(std::string_view old_member_name, std::string_view new_member_name) {
  return {RenamedText(new_member_name), "Renamed", std::string(kNameProperty),
          std::string(old_member_name), std::string(new_member_name)};
}

ChangeEntry NotFoundEntry() {
  return FixedEntry(kNotFoundText);
}

ChangeEntry SharedMemberNotFoundEntry() {
  return FixedEntry(kSharedMemberNotFoundText);
}

ChangeEntry UdaRemovedEntry(std::string_view uda) {
  return {UdaRemovedText(uda), "Removed UDA", std::string(kUdaProperty), std::string(uda),
          std::nullopt};
}

ChangeEntry UdaAddedEntry(std::string_view uda) {
  return {UdaAddedText(uda), "Added UDA", std::string(kUdaProperty), std::nullopt,
          std::string(uda)};
}

ChangeEntry MemberAddedEntry() {
  return FixedEntry(kMemberAddedText);
}

// The parent goes into the new value, as in a move, but with no old one. CheckAddedMember passes
// an empty name when the parent cannot be read; the field is then set to an empty string and the
// brackets in the text are empty.
ChangeEntry SharedMemberAddedEntry(std::string_view parent_name) {
  return {SharedMemberAddedText(parent_name), "Added (Shared Member)", std::string(kParentProperty),
          std::nullopt, std::string(parent_name)};
}

// The array is static, so the returned span stays valid after the call. It repeats the constants
// that serve as labels elsewhere; a property given a new label constant has to be added here as
// well, or callers of this list will not know it.
std::span<const std::string_view> FixedPropertyNames() {
  static constexpr std::string_view kNames[] = {kAliasLabel,
                                                kFormulaLabel,
                                                kCommentLabel,
                                                kDimensionStorageOption.label,
                                                kDimensionCategory.label,
                                                kConsolidation.label,
                                                kTwoPassFlag.label,
                                                kExpenseFlag.label,
                                                kTimeBalanceOption.label,
                                                kTimeBalanceSkipOption.label,
                                                kStorageOption.label,
                                                kParentProperty,
                                                kNameProperty,
                                                kUdaProperty};
  return kNames;
}

}  // namespace compare
