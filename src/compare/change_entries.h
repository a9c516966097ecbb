// The change entries of the report: each change's text (change_texts.h) with
// the same change as fields, made from the values the engine compared.
#pragma once

#include <string_view>

#include "src/run/change_entry.h"

namespace compare {

run::ChangeEntry AddedValueEntry(std::string_view property_label, std::string_view new_value);
run::ChangeEntry RemovedValueEntry(std::string_view property_label, std::string_view old_value);
run::ChangeEntry ChangedValueEntry(std::string_view property_label, std::string_view old_value,
                                   std::string_view new_value);
run::ChangeEntry MovedEntry(std::string_view old_parent_name, std::string_view new_parent_name);
run::ChangeEntry RenamedEntry(std::string_view old_member_name, std::string_view new_member_name);
run::ChangeEntry NotFoundEntry();
run::ChangeEntry SharedMemberNotFoundEntry();
run::ChangeEntry UdaRemovedEntry(std::string_view uda);
run::ChangeEntry UdaAddedEntry(std::string_view uda);
run::ChangeEntry MemberAddedEntry();
run::ChangeEntry SharedMemberAddedEntry(std::string_view parent_name);
// The last row of a report that the row limit cut short; no change.
run::ChangeEntry ReportTruncatedEntry();

}  // namespace compare
