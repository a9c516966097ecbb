// What a connected server holds: its applications, and the databases of one
// application, as sorted name lists for the database dialog. A failed listing
// cannot be told from an empty one: both give an empty list, never a partial
// one.
#pragma once

#include <string>
#include <vector>

#include "platform/olap/olap_api.h"

namespace dialogs {

// In binary order (upper case first). Nothing is asked of a zero context.
std::vector<std::string> ListApplications(OlapHandle context);
// In text order (letter case ignored).
std::vector<std::string> ListDatabases(OlapHandle context, const std::string& application);

}  // namespace dialogs
