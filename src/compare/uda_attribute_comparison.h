// The last rows of a matched member: its UDAs removed and added, then its
// attribute associations changed, removed and added.
#pragma once

#include <string_view>

#include "platform/olap/olap_api.h"
#include "src/run/run_state.h"

namespace compare {

void CompareUdas(run::RunState& run, std::string_view row_label, OlapHandle original_outline,
                 OlapHandle original_member, OlapHandle modified_outline,
                 OlapHandle modified_member);

void CompareAttributes(run::RunState& run, std::string_view row_label, OlapHandle original_outline,
                       OlapHandle original_member, OlapHandle modified_outline,
                       OlapHandle modified_member);

}  // namespace compare
