// Reading the lists a member carries: its user-defined attributes (UDAs) and
// its associations with attribute members. A failure shows only as an empty
// list, as empty texts at the positions not read, and in the status returned.
//
// Each list keeps its storage from one member to the next, so that reading
// the lists of a million members does not allocate for each of them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/olap/olap_api.h"
#include "src/compare/member_info.h"

namespace compare {

// The member's UDAs in the order the outline delivers them. `context` is the
// context that opened the outline: the UDAs arrive as its item list.
OlapStatus GetMemberUdas(OlapHandle context, OlapHandle outline, OlapHandle member,
                         std::vector<std::string>& udas);

// The attribute members of one outline whose information was read without a
// failure, by handle: an attribute member is associated with many members,
// and the open outline does not change, so its record is read once. The names
// stay where they are as long as the object.
class KnownAttributeMembers {
 public:
  struct Names {
    std::string dimension;
    std::string member;
  };
  // Null for a member not read yet.
  const Names* Find(OlapHandle member) const {
    const auto found = names_.find(member);
    return found == names_.end() ? nullptr : &found->second;
  }
  const Names& Add(OlapHandle member, std::string_view dimension, std::string_view name) {
    return names_.try_emplace(member, Names{std::string(dimension), std::string(name)})
        .first->second;
  }

 private:
  std::unordered_map<OlapHandle, Names> names_;
};

// One entry per associated attribute member: the attribute dimension's name
// and the attribute member's name, in the order the outline delivers them.
// A listing that fails fills neither list, even when it reports a count: the
// member's associations are then compared as none, as after any failed
// listing.
class AttributeAssociations {
 public:
  size_t size() const { return dimension_names_.size(); }
  bool empty() const { return dimension_names_.empty(); }
  const std::vector<std::string_view>& dimension_names() const { return dimension_names_; }
  const std::vector<std::string_view>& member_names() const { return member_names_; }

 private:
  friend OlapStatus GetMemberAttributes(OlapHandle outline, OlapHandle member,
                                        AttributeAssociations& associations,
                                        KnownAttributeMembers& known);

  // Views into the names of the known attribute members.
  std::vector<std::string_view> dimension_names_;
  std::vector<std::string_view> member_names_;
  std::vector<OlapHandle> handles_;
};

// The names are views into `known`, which takes each attribute member read
// here and gives those it holds without a call. A call that fails is made
// again for the next member that needs it.
OlapStatus GetMemberAttributes(OlapHandle outline, OlapHandle member,
                               AttributeAssociations& associations, KnownAttributeMembers& known);

}  // namespace compare
