// What the catalog service reads of a request, from any bytes: the input is
// the request's path, a line feed, its Authorization header, a line feed and
// its body. A call that is read must read back the same once written; a
// header read as a session must be one; and the service's answer to a call
// on a session (there are none) must be a reply that refuses it. Logins are
// read but not answered: each would cost a password check.
#include <fcntl.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/require.h"
#include "platform/olap/protocol/calls.h"
#include "platform/olap/protocol/reply.h"
#include "platform/olap/protocol/session_token.h"
#include "platform/olap/service/catalog_service.h"

namespace {

using fuzzing::Require;

olap::CatalogService& Service() {
  static olap::ServiceConfiguration configuration = [] {
    olap::ServiceConfiguration made;
    made.catalogs = {{"main", "/nonexistent/outline-delta-fuzz-catalog"}};
    return made;
  }();
  static olap::EventLog log(open("/dev/null", O_WRONLY | O_CLOEXEC), false);
  static olap::CatalogService service(configuration, log);
  return service;
}

std::string_view Line(std::string_view& input) {
  const size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view path = Line(input);
  const std::string_view authorization = Line(input);
  const std::string_view body = input;

  std::string error;
  const std::optional<olap::ServiceCall> call = olap::ParseCall(path, body, error);
  Require(call || !error.empty(), "a refused request says why");
  if (call) {
    Require(olap::CallPath(*call) == path, "a call is read from its own path");
    const std::string written = olap::EncodeCall(*call);
    std::string again_error;
    const std::optional<olap::ServiceCall> again = olap::ParseCall(path, written, again_error);
    Require(again.has_value(), "a written call reads again");
    Require(again->index() == call->index() && olap::EncodeCall(*again) == written,
            "a written call reads back the same");
  }

  if (const std::optional<std::string> token = olap::ParseSessionToken(authorization)) {
    Require(olap::IsSessionToken(*token) && "Bearer " + *token == authorization,
            "only a bearer of a session token names a session");
  }

  if (call && std::holds_alternative<olap::LoginCall>(*call)) return 0;
  const olap::ServiceAnswer answer =
      Service().Answer(olap::IncomingCall{path, authorization, body, "192.0.2.1"});
  Require(!answer.outline, "no outline leaves without a session");
  Require(answer.http_status == 200 || answer.http_status == 400 || answer.http_status == 404,
          "the answer's HTTP status is one of the service's");
  std::string reply_error;
  const std::optional<olap::ServiceReply> reply = olap::ParseReply(answer.body, reply_error);
  Require(reply.has_value(), "the answer is a reply");
  Require(reply->status != OLAP_OK && reply->names.empty() && reply->session.empty(),
          "without a session every call is refused");
  return 0;
}
