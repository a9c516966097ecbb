// Which names a catalog accepts for applications, databases and users. The
// same rules guard every way in: the client API, which must never reach
// outside the catalog whatever names it is given, and the administration
// command, which must never write a name that the API would refuse or that
// users.ini could not hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace olap {

// Names are stored as folder names and in the fixed-width fields of the
// listings (120 bytes, NUL-terminated), hence the limit.
inline constexpr size_t kMaxCatalogNameBytes = 119;

// An application or database name: 1 to 119 bytes; not ".", ".." or "*"; no
// "/", "\", ",", ";", NUL or other control character; no blank at either end.
// In users.ini "*" grants every application, the comma separates the
// applications granted, and the semicolon would start a comment. Letter case counts. Returns why
// the name is refused, or nothing when it is accepted. `what` names the kind of name in the message
// ("application", "database").
std::optional<std::string> CheckObjectName(std::string_view name, std::string_view what);

// A user name: the rules of CheckObjectName, and no "[" or "]", since the
// name heads its section of users.ini. Letter case counts: "Demo" and "demo"
// are two users.
std::optional<std::string> CheckUserName(std::string_view name);

}  // namespace olap
