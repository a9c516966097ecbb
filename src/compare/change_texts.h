// The texts of the change rows, and the property labels and code labels that
// go into them. Values are put between double quotes as they are: a quote
// inside a value is not escaped. Lines are separated by a single line feed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace compare {

std::string AddedValueText(std::string_view property_label, std::string_view new_value);
std::string RemovedValueText(std::string_view property_label, std::string_view old_value);
std::string ChangedValueText(std::string_view property_label, std::string_view old_value,
                             std::string_view new_value);
std::string MovedText(std::string_view old_parent_name, std::string_view new_parent_name);
std::string RenamedText(std::string_view new_member_name);
std::string UdaRemovedText(std::string_view uda);
std::string UdaAddedText(std::string_view uda);
std::string SharedMemberAddedText(std::string_view parent_name);

inline constexpr std::string_view kNotFoundText = "Deleted or unable to locate by name/alias.";
inline constexpr std::string_view kSharedMemberNotFoundText = "Deleted (shared member).";
inline constexpr std::string_view kMemberAddedText = "Added or unable to locate by name/alias.";

// Property labels of the text properties.
inline constexpr std::string_view kAliasLabel = "Alias";
inline constexpr std::string_view kFormulaLabel = "Formula";
inline constexpr std::string_view kCommentLabel = "Comment";

// The property label of an association with a member of this attribute
// dimension.
std::string AttributePropertyLabel(std::string_view attribute_dimension_name);

// A coded property: its label and the labels of its codes, the code being
// the position in `code_labels`, counted from 0.
struct CodedProperty {
  std::string_view label;
  std::span<const std::string_view> code_labels;
};

// The label of `code`; a code outside the table shows as its decimal number.
std::string CodeLabel(std::span<const std::string_view> code_labels, int16_t code);

inline constexpr std::string_view kDimensionStorageCodes[] = {"Dense", "Sparse"};
inline constexpr std::string_view kDimensionCategoryCodes[] = {
    "None", "Accounts", "Time", "Country", "Type", "Currency Partition"};
inline constexpr std::string_view kConsolidationCodes[] = {"Add",    "Subtract", "Multiply",
                                                           "Divide", "Percent",  "NoOp"};
inline constexpr std::string_view kFlagCodes[] = {"False", "True"};
inline constexpr std::string_view kTimeBalanceCodes[] = {"None", "First", "Last", "Average"};
inline constexpr std::string_view kTimeBalanceSkipCodes[] = {"None", "Missing", "Zero", "Both"};
inline constexpr std::string_view kStorageOptionCodes[] = {
    "Data", "Never", "Label", "Share", "Dynamic Calc and Store", "Dynamic Calc"};

// Compared for dimensions only.
inline constexpr CodedProperty kDimensionStorageOption{"Dimension Storage option",
                                                       kDimensionStorageCodes};
inline constexpr CodedProperty kDimensionCategory{"Dimension Category", kDimensionCategoryCodes};
// Compared for every member that is not shared, in this order.
inline constexpr CodedProperty kConsolidation{"Consolidation", kConsolidationCodes};
inline constexpr CodedProperty kTwoPassFlag{"Two-Pass flag", kFlagCodes};
inline constexpr CodedProperty kExpenseFlag{"Expense flag", kFlagCodes};
inline constexpr CodedProperty kTimeBalanceOption{"Time Balance option", kTimeBalanceCodes};
inline constexpr CodedProperty kTimeBalanceSkipOption{"Time Balance Skip option",
                                                      kTimeBalanceSkipCodes};
inline constexpr CodedProperty kStorageOption{"Storage option", kStorageOptionCodes};

}  // namespace compare
