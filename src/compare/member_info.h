// The member-information record as the engine reads it.
#pragma once

#include <string_view>

#include "platform/olap/olap_api.h"
#include "src/common/text.h"

namespace compare {

// A record that reads as "nothing read": empty texts and zero codes. Only
// what the engine reads is cleared: the client API writes each text with its
// NUL (or fills the field), so no byte after the first NUL is ever looked at,
// and clearing all 2036 bytes of the several records each member needs would
// cost more than the rest of its comparison.
struct BlankMemberInfo : OlapMemberInfo {
  BlankMemberInfo() { Clear(); }
  // Reads as nothing read again.
  void Clear() {
    MemberName[0] = '\0';
    Comment[0] = '\0';
    DimensionName[0] = '\0';
    Level = Generation = Consolidation = TwoPass = Expense = 0;
    TimeBalance = TimeBalanceSkip = StorageOption = DimensionStorage = DimensionCategory = 0;
  }
};

// The record's texts, as views into it.
inline std::string_view NameOf(const OlapMemberInfo& info) {
  return common::TrimAtNulView(std::string_view(info.MemberName, sizeof info.MemberName));
}

inline std::string_view CommentOf(const OlapMemberInfo& info) {
  return common::TrimAtNulView(std::string_view(info.Comment, sizeof info.Comment));
}

inline std::string_view DimensionNameOf(const OlapMemberInfo& info) {
  return common::TrimAtNulView(std::string_view(info.DimensionName, sizeof info.DimensionName));
}

}  // namespace compare
