/*
 * Reads a member's UDAs and attribute associations into lists that the caller reuses. Both readers
 * empty the old result, ask the outline for a count, size the lists to it and fill them by
 * position, stopping at the first failure. Attribute names come from the known members where
 * possible.
 */
#include "src/compare/member_lists.h"

#include <string_view>

#include "src/common/text.h"

namespace compare {

OlapStatus GetMemberUdas(OlapHandle context, OlapHandle outline, OlapHandle member,
                         std::vector<std::string>& udas) {
  udas.clear();
  int16_t count = 0;
  OlapStatus status = OlapOtlGetUserAttributes(outline, member, &count);
  // A count past the 16-bit range shows as negative: nothing can be read.
  if (status != 0 || count <= 0) return status;
  // Sized before reading, so if the second of three items fails, the result still has three
  // entries, the last two empty.
  udas.resize(static_cast<size_t>(count));
  for (std::string& uda : udas) {
    char buffer[OLAP_UDA_SIZE] = {};
    status = OlapGetNextItem(context, OLAP_ITEM_UDA, buffer);
    if (status != 0) break;
    uda.assign(common::TrimAtNulView(std::string_view(buffer, sizeof buffer)));
  }
  return status;
}

OlapStatus GetMemberAttributes(OlapHandle outline, OlapHandle member,
                               AttributeAssociations& associations, KnownAttributeMembers& known) {
  // Emptied before the call, so an early return leaves no views from the previous member.
  associations.dimension_names_.clear();
  associations.member_names_.clear();
  int16_t count = 0;
  const OlapHandle* handles = nullptr;
  OlapStatus status = OlapOtlGetAssociatedAttributes(outline, member, &count, &handles);
  if (count <= 0 || status != 0 || handles == nullptr) return status;
  // The handle array belongs to the outline and is replaced by its next
  // listing: copy it before anything else can list.
  std::vector<OlapHandle>& members = associations.handles_;
  members.assign(handles, handles + count);
  associations.dimension_names_.resize(members.size());
  associations.member_names_.resize(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    const KnownAttributeMembers::Names* names = known.Find(members[i]);
    if (names == nullptr) {
      BlankMemberInfo info;
      status = OlapOtlGetMemberInfo(outline, members[i], &info);
      if (status != 0) return status;
      // The views must point into the stored copy, because info ends with this block. Map entries
      // keep their address when later ones are added.
      names = &known.Add(members[i], DimensionNameOf(info), NameOf(info));
    }
    associations.dimension_names_[i] = names->dimension;
    associations.member_names_[i] = names->member;
  }
  return status;
}

}  // namespace compare
