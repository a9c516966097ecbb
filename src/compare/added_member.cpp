#include "src/compare/added_member.h"

#include <string>
#include <string_view>

#include "src/compare/change_entries.h"
#include "src/compare/member_info.h"

namespace compare {
namespace {

// The parent under which a shared occurrence stands; empty when it cannot be
// read, so that the row never names the member itself as its parent.
std::string ParentName(PassScope& scope, OlapHandle member) {
  const OlapHandle outline = scope.handles.modified_outline;
  OlapHandle parent = 0;
  if (scope.Store(OlapOtlGetParent(outline, member, &parent)) != 0) return std::string();
  BlankMemberInfo parent_info;
  if (scope.Store(OlapOtlGetMemberInfo(outline, parent, &parent_info)) != 0) return std::string();
  return std::string(NameOf(parent_info));
}

}  // namespace

void CheckAddedMember(PassScope& scope, OlapHandle member) {
  BlankMemberInfo info;
  // A failed read is not reported: the member is judged on what was read.
  scope.Store(OlapOtlGetMemberInfo(scope.handles.modified_outline, member, &info));
  const std::string_view name = NameOf(info);

  if (info.Generation == 1) scope.StartDimensionSheet({name, Pass::kModified, {}});

  if (scope.IsMatched(member)) return;

  if (info.StorageOption == OLAP_STORAGE_SHARED) {
    scope.WriteRow(name, SharedMemberAddedEntry(ParentName(scope, member)));
  } else {
    scope.WriteRow(name, MemberAddedEntry());
  }
}

}  // namespace compare
