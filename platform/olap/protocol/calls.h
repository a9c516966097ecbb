// The calls a client makes of the catalog service, as they travel: each is a
// POST of a JSON object to the call's path, over TLS. Every call but the
// login names its session in the header "Authorization: Bearer <session>".
//
//   /v1/login         {"catalog", "user", "password", "new_password"?,
//                      "activate"?, "application"?, "database"?}
//   /v1/logout        {}
//   /v1/activate      {"application", "database"}
//   /v1/applications  {}
//   /v1/databases     {"application"}
//   /v1/outline       {"application", "database"}
//
// Both sides read and write them here, so that they cannot disagree; the
// service reads nothing of a request but through ParseCall and
// ParseSessionToken.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/olap/catalog/server_session.h"

namespace olap {

// More than any call needs: a request that is longer is refused unread.
inline constexpr size_t kMaxCallBytes = 64 * 1024;

struct LoginCall {
  // The name of one of the service's catalogs; empty for its only one.
  std::string catalog;
  LoginRequest login;
};
struct LogoutCall {};
struct ActivateCall {
  std::string application;
  std::string database;
};
struct ListApplicationsCall {};
struct ListDatabasesCall {
  std::string application;
};
struct OutlineCall {
  std::string application;
  std::string database;
};

using ServiceCall = std::variant<LoginCall, LogoutCall, ActivateCall, ListApplicationsCall,
                                 ListDatabasesCall, OutlineCall>;

// The path a call is posted to, and its body.
std::string_view CallPath(const ServiceCall& call);
std::string EncodeCall(const ServiceCall& call);

// The call that `body`, posted to `path`, makes. Nothing, with `error` saying
// why, for an unknown path, a body that is not a JSON object of the call's
// fields (of the right types, without NUL characters) or a body longer than
// kMaxCallBytes. Fields the call does not know are ignored.
std::optional<ServiceCall> ParseCall(std::string_view path, std::string_view body,
                                     std::string& error);

// The session named by an Authorization header: "Bearer " and 64 lower-case
// hexadecimal digits. Nothing for anything else.
std::optional<std::string> ParseSessionToken(std::string_view authorization);

}  // namespace olap
