// What the catalog service answers to a call, as it travels: a JSON object
//   {"status": <status of the client API>, "message": <why, on failure>,
//    "session": <a login's session>, "session_seconds": <its lifetime>,
//    "names": [<a listing's names>]}
// with the fields the call has. The outline call answers with the outline's
// stream instead when it succeeds (outline_stream.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/olap/olap_api.h"

namespace olap {

inline constexpr std::string_view kReplyContentType = "application/json";

struct ServiceReply {
  OlapStatus status = OLAP_OK;
  std::string message;
  std::string session;
  int64_t session_seconds = 0;
  std::vector<std::string> names;
};

std::string EncodeReply(const ServiceReply& reply);

// Nothing, with `error`, for a body that is no reply: a status that is not a
// 32-bit whole number, a session that is not a session token, fields of the
// wrong types.
std::optional<ServiceReply> ParseReply(std::string_view body, std::string& error);

}  // namespace olap
