// The attributes of <dimension> and <member>: which element each applies to,
// and the labels of the coded ones (a label's position is its code).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace olap {

enum class MemberAttribute {
  kName,
  kConsolidation,
  kStorage,
  kTwoPass,
  kExpense,
  kTimeBalance,
  kTimeBalanceSkip,
  kDimensionStorage,
  kCategory,
};

struct MemberAttributeRule {
  MemberAttribute attribute;
  std::string_view name;
  std::span<const std::string_view> labels;  // empty for "name"
  bool on_member;                            // every one applies to <dimension>
};

// Null for an attribute that neither element knows.
const MemberAttributeRule* FindMemberAttribute(std::string_view name);

// A label's code, or the decimal code itself (0 to 32767).
std::optional<int16_t> ParseCode(std::string_view value, std::span<const std::string_view> labels);

// "false, true or a code from 0 to 32767", for messages.
std::string DescribeCodes(std::span<const std::string_view> labels);

}  // namespace olap
