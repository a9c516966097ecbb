// The last rows of a matched member: its UDAs removed and added, then its
// attribute associations changed, removed and added.
#pragma once

#include <string_view>

#include "platform/olap/olap_api.h"
#include "src/compare/pass_scope.h"

namespace compare {

void CompareUdas(PassScope& scope, std::string_view row_label, OlapHandle original_outline,
                 OlapHandle original_member, OlapHandle modified_outline,
                 OlapHandle modified_member);

void CompareAttributes(PassScope& scope, std::string_view row_label, OlapHandle original_outline,
                       OlapHandle original_member, OlapHandle modified_outline,
                       OlapHandle modified_member);

}  // namespace compare
