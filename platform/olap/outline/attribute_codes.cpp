/*
 * Turns attribute names and their written values into rules and numeric codes. FindMemberAttribute
 * finds the rule for a name, and the labels in that rule are what ParseCode and DescribeCodes
 * take. The tables are constant and nothing else is shared, so the functions can be called in any
 * order.
 */
#include "platform/olap/outline/attribute_codes.h"

#include <array>

namespace olap {
namespace {

// Order matters in the label tables: "%" gives 4 because four labels stand before it, so an
// insertion shifts later codes.
constexpr std::array<std::string_view, 6> kConsolidationLabels = {"+", "-", "*", "/", "%", "~"};
constexpr std::array<std::string_view, 6> kStorageLabels = {
    "data", "never", "label", "shared", "dynamic-calc-and-store", "dynamic-calc"};
constexpr std::array<std::string_view, 2> kFlagLabels = {"false", "true"};
constexpr std::array<std::string_view, 4> kTimeBalanceLabels = {"none", "first", "last", "average"};
constexpr std::array<std::string_view, 4> kTimeBalanceSkipLabels = {"none", "missing", "zero",
                                                                    "both"};
constexpr std::array<std::string_view, 2> kDimensionStorageLabels = {"dense", "sparse"};
constexpr std::array<std::string_view, 8> kCategoryLabels = {
    "none", "accounts",           "time",      "country",
    "type", "currency-partition", "attribute", "attribute-calculations"};

// The largest int16_t, so the casts in ParseCode lose nothing; DescribeCodes spells the same limit
// out in its text.
constexpr int kMaxCode = 32767;

// The label spans point into the arrays above, which live as long as the program, as do the rules
// handed out by pointer.
const std::array<MemberAttributeRule, 9> kRules = {{
    {MemberAttribute::kName, "name", {}, true},
    {MemberAttribute::kConsolidation, "consolidation", kConsolidationLabels, true},
    {MemberAttribute::kStorage, "storage", kStorageLabels, true},
    {MemberAttribute::kTwoPass, "two-pass", kFlagLabels, true},
    {MemberAttribute::kExpense, "expense", kFlagLabels, true},
    {MemberAttribute::kTimeBalance, "time-balance", kTimeBalanceLabels, true},
    {MemberAttribute::kTimeBalanceSkip, "time-balance-skip", kTimeBalanceSkipLabels, true},
    {MemberAttribute::kDimensionStorage, "dimension-storage", kDimensionStorageLabels, false},
    {MemberAttribute::kCategory, "category", kCategoryLabels, false},
}};

}  // namespace

const MemberAttributeRule* FindMemberAttribute(std::string_view name) {
  for (const MemberAttributeRule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// Labels are tried first, by exact case. A number is not held to the label count: with the two
// flag labels, "true" gives 1 and "7" gives 7.
std::optional<int16_t> ParseCode(std::string_view value, std::span<const std::string_view> labels) {
  for (size_t code = 0; code < labels.size(); ++code) {
    if (labels[code] == value) return static_cast<int16_t>(code);
  }
  // Without this, an empty value would skip the digit loop and come out as code 0.
  if (value.empty()) return std::nullopt;
  int code = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + (c - '0');
    // Checked after each digit, so code cannot overflow however long the value: "32768" passes
    // 3276, then stops at 32768.
    if (code > kMaxCode) return std::nullopt;
  }
  return static_cast<int16_t>(code);
}

std::string DescribeCodes(std::span<const std::string_view> labels) {
  std::string text;
  for (const std::string_view label : labels) {
    text += label;
    text += ", ";
  }
  return text + "or a code from 0 to 32767";
}

}  // namespace olap
