/*
 * Translates a ServiceCall to a URL path and a JSON body, and back. The sending side takes
 * CallPath and EncodeCall for the same call; ParseCall picks the call type from the path alone,
 * since the body does not name it. The path constants are shared by both directions, and the JSON
 * field names in EncodeCall must match those in the parsing functions. ParseSessionToken handles
 * the authorization value separately from the body.
 */
#include "platform/olap/protocol/calls.h"

#include <nlohmann/json.hpp>

#include "platform/olap/protocol/json_fields.h"
#include "platform/olap/protocol/overloaded.h"
#include "platform/olap/protocol/session_token.h"

namespace olap {
namespace {

using nlohmann::json;

constexpr std::string_view kLoginPath = "/v1/login";
constexpr std::string_view kLogoutPath = "/v1/logout";
constexpr std::string_view kActivatePath = "/v1/activate";
constexpr std::string_view kApplicationsPath = "/v1/applications";
constexpr std::string_view kDatabasesPath = "/v1/databases";
constexpr std::string_view kOutlinePath = "/v1/outline";

// The && chain stops at the first field that cannot be read, and ParseCall then passes on the
// error held by `fields`. The application and database are optional here because EncodeCall leaves
// them out of a login that does not activate.
std::optional<ServiceCall> ParseLogin(const JsonFields& fields) {
  LoginCall call;
  const bool read = fields.Text("catalog", call.catalog, Presence::kOptional) &&
                    fields.Text("user", call.login.user) &&
                    fields.Text("password", call.login.password) &&
                    fields.OptionalText("new_password", call.login.new_password) &&
                    fields.Flag("activate", call.login.activate) &&
                    fields.Text("application", call.login.application, Presence::kOptional) &&
                    fields.Text("database", call.login.database, Presence::kOptional);
  if (!read) return std::nullopt;
  return call;
}

// Serves the call types that consist of an application and a database; both must be read, or no
// call is returned.
template <typename Call>
std::optional<ServiceCall> ParseNames(const JsonFields& fields) {
  Call call;
  if (!fields.Text("application", call.application) || !fields.Text("database", call.database)) {
    return std::nullopt;
  }
  return call;
}

}  // namespace

// The visitor has no catch-all, so a new ServiceCall alternative does not compile until it gets a
// path here and a body in EncodeCall. The if chain in ParseCall has no such check and must be
// extended by hand.
std::string_view CallPath(const ServiceCall& call) {
  return std::visit(Overloaded{
                        [](const LoginCall&) { return kLoginPath; },
                        [](const LogoutCall&) { return kLogoutPath; },
                        [](const ActivateCall&) { return kActivatePath; },
                        [](const ListApplicationsCall&) { return kApplicationsPath; },
                        [](const ListDatabasesCall&) { return kDatabasesPath; },
                        [](const OutlineCall&) { return kOutlinePath; },
                    },
                    call);
}

std::string EncodeCall(const ServiceCall& call) {
  json body = json::object();
  std::visit(Overloaded{
                 [&](const LoginCall& login) {
                   body["catalog"] = login.catalog;
                   body["user"] = login.login.user;
                   body["password"] = login.login.password;
                   // Tests whether a new password is present, not whether it has text: an empty
                   // one is still sent.
                   if (login.login.new_password) body["new_password"] = *login.login.new_password;
                   if (login.login.activate) {
                     body["activate"] = true;
                     body["application"] = login.login.application;
                     body["database"] = login.login.database;
                   }
                 },
                 [](const LogoutCall&) {},
                 [&](const ActivateCall& names) {
                   body["application"] = names.application;
                   body["database"] = names.database;
                 },
                 [](const ListApplicationsCall&) {},
                 [&](const ListDatabasesCall& list) { body["application"] = list.application; },
                 [&](const OutlineCall& names) {
                   body["application"] = names.application;
                   body["database"] = names.database;
                 },
             },
             call);
  // Replaced, not refused: the names and passwords of the client API are
  // UTF-8, and what is not must still reach the server to be refused there.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The size limit is applied before any JSON is parsed. The body is parsed before the path is
// looked at, so even a logout needs a body that JsonFields accepts; EncodeCall sends {} for it. On
// failure the result is empty and `error` says why.
std::optional<ServiceCall> ParseCall(std::string_view path, std::string_view body,
                                     std::string& error) {
  if (body.size() > kMaxCallBytes) {
    error = "the request is longer than " + std::to_string(kMaxCallBytes) + " bytes";
    return std::nullopt;
  }
  std::optional<JsonFields> fields = JsonFields::Parse(body, error);
  if (!fields) return std::nullopt;
  std::optional<ServiceCall> call;
  if (path == kLoginPath) {
    call = ParseLogin(*fields);
  } else if (path == kLogoutPath) {
    call = LogoutCall{};
  } else if (path == kActivatePath) {
    call = ParseNames<ActivateCall>(*fields);
  } else if (path == kApplicationsPath) {
    call = ListApplicationsCall{};
  } else if (path == kDatabasesPath) {
    ListDatabasesCall list;
    // If the name cannot be read, `call` stays empty and the common exit below reports the field
    // error.
    if (fields->Text("application", list.application)) call = list;
  } else if (path == kOutlinePath) {
    call = ParseNames<OutlineCall>(*fields);
  } else {
    error = "no such call";
    // Returns at once, because the common exit would overwrite this message with the error from
    // `fields`.
    return std::nullopt;
  }
  if (!call) error = fields->Error();
  return call;
}

std::optional<std::string> ParseSessionToken(std::string_view authorization) {
  constexpr std::string_view kScheme = "Bearer ";
  // The match is exact, including case and the space, so "bearer x" is refused. Only what follows
  // the prefix is checked as a token and returned, as a copy that does not depend on the caller's
  // buffer.
  if (!authorization.starts_with(kScheme)) return std::nullopt;
  authorization.remove_prefix(kScheme.size());
  if (!IsSessionToken(authorization)) return std::nullopt;
  return std::string(authorization);
}

}  // namespace olap
