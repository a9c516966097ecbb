// Reading the lists a member carries: its user-defined attributes (UDAs) and
// its associations with attribute members. A failure shows only as an empty
// list, as empty texts at the positions not read, and in the status returned.
#pragma once

#include <string>
#include <vector>

#include "platform/olap/olap_api.h"

namespace compare {

// The member's UDAs in the order the outline delivers them. `context` is the
// context that opened the outline: the UDAs arrive as its item list.
OlapStatus GetMemberUdas(OlapHandle context, OlapHandle outline, OlapHandle member,
                         std::vector<std::string>& udas);

// One entry per associated attribute member: the attribute dimension's name
// and the attribute member's name, in the order the outline delivers them.
// A listing that fails fills neither list, even when it reports a count: the
// member's associations are then compared as none, as after any failed
// listing.
struct AttributeAssociations {
  std::vector<std::string> dimension_names;
  std::vector<std::string> member_names;
};

OlapStatus GetMemberAttributes(OlapHandle outline, OlapHandle member,
                               AttributeAssociations& associations);

}  // namespace compare
