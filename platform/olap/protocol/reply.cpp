/*
 * Turns a reply into JSON and back. EncodeReply leaves empty fields out, and ParseReply leaves a
 * missing field at its default, so the two agree on what absence means. Only the status is
 * required.
 */
#include "platform/olap/protocol/reply.h"

#include <limits>

#include "platform/olap/protocol/json_fields.h"
#include "platform/olap/protocol/session_token.h"

namespace olap {

std::string EncodeReply(const ServiceReply& reply) {
  nlohmann::json body = {{"status", reply.status}};
  if (!reply.message.empty()) body["message"] = reply.message;
  // The lifetime travels only with a session, as it means nothing without one.
  if (!reply.session.empty()) {
    body["session"] = reply.session;
    body["session_seconds"] = reply.session_seconds;
  }
  if (!reply.names.empty()) body["names"] = reply.names;
  // Names and messages come from the catalog's files and folders, which may
  // hold bytes that are not UTF-8; they are replaced rather than lost.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ServiceReply> ParseReply(std::string_view body, std::string& error) {
  std::optional<JsonFields> fields = JsonFields::Parse(body, error);
  if (!fields) return std::nullopt;
  ServiceReply reply;
  int64_t status = 0;
  // The chain stops at the first field that fails, so Error() names that one.
  const bool read =
      fields->Integer("status", status, Presence::kRequired) &&
      fields->Text("message", reply.message, Presence::kOptional) &&
      fields->Text("session", reply.session, Presence::kOptional) &&
      fields->Integer("session_seconds", reply.session_seconds, Presence::kOptional) &&
      fields->TextList("names", reply.names, Presence::kOptional);
  if (!read) {
    error = fields->Error();
    return std::nullopt;
  }
  // Checked while still 64 bits wide, because the cast below would turn an outsized status into
  // another one, perhaps OLAP_OK.
  if (status < std::numeric_limits<OlapStatus>::min() ||
      status > std::numeric_limits<OlapStatus>::max()) {
    error = "the status " + std::to_string(status) + " is out of range";
    return std::nullopt;
  }
  if (!reply.session.empty() && !IsSessionToken(reply.session)) {
    error = "the session is not a session token";
    return std::nullopt;
  }
  reply.status = static_cast<OlapStatus>(status);
  return reply;
}

}  // namespace olap
