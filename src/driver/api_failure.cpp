/*
 * Builds the text that tells a user why a client API call failed. Both public functions take the
 * library's last message, strip the call's name from its front and add advice looked up by status.
 * The message comes from the library's current state and not from an argument, so they must be
 * called right after the failed call.
 */
#include "src/driver/api_failure.h"

#include <cctype>
#include <string_view>

#include "platform/desktop/private_folder.h"

namespace driver {
namespace {

// The library's messages begin with the name of the call that failed
// ("OlapAutoLogin: "), which tells a user nothing.
std::string_view WithoutCallName(std::string_view message) {
  constexpr std::string_view kCallPrefix = "Olap";
  if (!message.starts_with(kCallPrefix)) return message;
  // For "OlapAutoLogin: no such user" end stops at 13, the colon, and 15 characters are removed,
  // leaving "no such user". "Olap server stopped" has no ": " after its first word and stays
  // whole. The cast matters because isalnum is undefined for negative values, which a plain char
  // above 127 may be.
  size_t end = kCallPrefix.size();
  while (end < message.size() && std::isalnum(static_cast<unsigned char>(message[end]))) ++end;
  if (message.substr(end).starts_with(": ")) message.remove_prefix(end + 2);
  return message;
}

// The views refer to string literals, so they stay valid after the return. An empty one makes both
// callers leave out the "; " as well.
std::string_view WhatToDo(OlapStatus status) {
  switch (status) {
    case OLAP_STATUS_UNKNOWN_SERVER:
      return "check the server's name, or name its catalog in the section [Servers] of the client "
             "settings";
    case OLAP_STATUS_INVALID_LOGIN:
      return "check the user name (-u) and the password (-p or OUTLINE_DELTA_PASSWORD)";
    case OLAP_STATUS_PASSWORD_EXPIRED:
    case OLAP_STATUS_PASSWORD_CHANGE_REQUIRED:
      return "the password must be changed first: log in once interactively, or ask the server's "
             "administrator";
    case OLAP_STATUS_CONNECTIONS_DISABLED:
      return "try again once the server's administrator enables connections";
    case OLAP_STATUS_NOT_FOUND:
      return "check the application and database names";
    case OLAP_STATUS_ACCESS_DENIED:
      return "ask the server's administrator for access";
    case OLAP_STATUS_CONNECTION_FAILED:
      return "check the service's address and CA file in the section [Servers] of the client "
             "settings, and that the service runs";
    case OLAP_STATUS_LOGIN_LOCKED_OUT:
      return "the server refuses logins for a while after failed ones: try again later, or ask "
             "the server's administrator";
    default:
      return "";
  }
}

// The temporary outlines are opened through the private folder's descriptor;
// messages name them by the folder's path.
std::string LibraryMessage() {
  return desktop::WithPrivateFolderPaths(std::string(WithoutCallName(OlapGetLastMessage())));
}

}  // namespace

std::string ApiFailure(const std::string& what, OlapStatus status) {
  const std::string detail = LibraryMessage();
  std::string line = what;
  if (!detail.empty()) {
    line += ": " + detail;
  } else if (status != OLAP_OK) {
    // OLAP_OK would tell the reader nothing, so without a library message the line then stays at
    // `what`.
    line += ": status " + std::to_string(status);
  }
  const std::string_view advice = WhatToDo(status);
  if (!advice.empty()) line += "; " + std::string(advice);
  return line;
}

std::string ApiFailureExplanation(OlapStatus status) {
  std::string explanation = LibraryMessage();
  const std::string_view advice = WhatToDo(status);
  if (!explanation.empty() && !advice.empty()) explanation += "; ";
  explanation += advice;
  return explanation;
}

}  // namespace driver
