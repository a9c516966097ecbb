/*
 * Composes the wording of the change rows from labels, names and values. The functions hand their
 * pieces to Joined in order, and values pass through Quoted on the way. Nothing is kept between
 * calls, and each result is a string of its own.
 */
#include "src/compare/change_texts.h"

#include <initializer_list>

#include "src/common/text.h"

namespace compare {
namespace {

using common::Quoted;

// The pieces are views, some into temporary strings made by Quoted. Those temporaries last until
// the caller's whole expression ends, so they may be read here but not kept.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

}  // namespace

std::string AddedValueText(std::string_view property_label, std::string_view new_value) {
  return Joined({"Added ", property_label, " ", Quoted(new_value)});
}

std::string RemovedValueText(std::string_view property_label, std::string_view old_value) {
  return Joined({"Removed ", property_label, " ", Quoted(old_value)});
}

std::string ChangedValueText(std::string_view property_label, std::string_view old_value,
                             std::string_view new_value) {
  return Joined({"Changed ", property_label, "\nOld Value: ", Quoted(old_value),
                 "\nNew Value: ", Quoted(new_value)});
}

std::string MovedText(std::string_view old_parent_name, std::string_view new_parent_name) {
  return Joined(
      {"Moved\nOld Parent: ", Quoted(old_parent_name), "\nNew Parent: ", Quoted(new_parent_name)});
}

std::string RenamedText(std::string_view new_member_name) {
  return Joined({"Renamed to ", Quoted(new_member_name)});
}

std::string UdaRemovedText(std::string_view uda) {
  return Joined({"Removed UDA ", Quoted(uda)});
}

std::string UdaAddedText(std::string_view uda) {
  return Joined({"Added UDA ", Quoted(uda)});
}

// The parent stands in square brackets, without the quotes that the other texts put around names.
std::string SharedMemberAddedText(std::string_view parent_name) {
  return Joined({"Added (Shared Member Under [", parent_name, "])"});
}

std::string AttributePropertyLabel(std::string_view attribute_dimension_name) {
  return Joined({attribute_dimension_name, " Attribute"});
}

// With the consolidation labels, code 3 gives "Divide", while 6 and -1 lie outside the six entries
// and give "6" and "-1".
std::string CodeLabel(std::span<const std::string_view> code_labels, int16_t code) {
  if (code >= 0 && static_cast<size_t>(code) < code_labels.size()) {
    return std::string(code_labels[static_cast<size_t>(code)]);
  }
  return std::to_string(code);
}

}  // namespace compare
