#include "src/compare/added_member.h"

#include <string>
#include <string_view>

#include "src/common/text.h"
#include "src/compare/change_entries.h"
#include "src/compare/change_row.h"
#include "src/compare/member_info.h"
#include "src/report/dimension_sheet_writer.h"

namespace compare {
namespace {

// The parent under which a shared occurrence stands; empty when it cannot be
// read, so that the row never names the member itself as its parent.
std::string ParentName(run::RunState& run, OlapHandle member) {
  OlapHandle parent = 0;
  run.LastStatus = OlapOtlGetParent(run.hModifiedOutline, member, &parent);
  if (run.LastStatus != 0) return std::string();
  BlankMemberInfo parent_info;
  run.LastStatus = OlapOtlGetMemberInfo(run.hModifiedOutline, parent, &parent_info);
  if (run.LastStatus != 0) return std::string();
  return NameOf(parent_info);
}

}  // namespace

void CheckAddedMember(run::RunState& run, OlapHandle member) {
  BlankMemberInfo info;
  // A failed read is not reported: the member is judged on what was read.
  run.LastStatus = OlapOtlGetMemberInfo(run.hModifiedOutline, member, &info);
  const std::string name = NameOf(info);

  if (info.Generation == 1) report::WriteDimensionSheet(run, name, true);

  if (run.MatchedMembers && !run.MatchedMembers->Item(member).empty()) return;

  if (info.StorageOption == OLAP_STORAGE_SHARED) {
    WriteChangeRow(run, name, SharedMemberAddedEntry(ParentName(run, member)));
  } else {
    WriteChangeRow(run, name, MemberAddedEntry());
  }
}

}  // namespace compare
