/*
 * Makes login contexts, finds them again by handle and words the failures their servers report. A
 * session moves into its context in AddLoginContext and stays there until a logout or a lost login
 * resets it. The API calls reach it through FindLogin.
 */
#include "platform/olap/api/login_context.h"

#include "platform/olap/outline/text_rules.h"

namespace olap {

OlapHandle AddLoginContext(OlapHandle instance, const std::string& server,
                           std::unique_ptr<ServerSession> session) {
  Context context;
  context.instance = instance;
  context.kind = ContextKind::kLogin;
  context.server = server;
  context.session = std::move(session);
  return Registry::Get().AddContext(std::move(context));
}

OlapStatus FindLogin(const char* function, OlapHandle handle, Context*& context) {
  context = Registry::Get().FindContext(handle);
  if (context == nullptr) {
    return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": unknown or closed context");
  }
  // Local contexts live in the same registry but have no session to call.
  if (context->kind != ContextKind::kLogin) {
    return Fail(OLAP_STATUS_BAD_HANDLE, std::string(function) + ": not a login context");
  }
  return OLAP_OK;
}

OlapStatus FailOnServer(const char* function, std::string_view server, OlapStatus status,
                        const std::string& message) {
  return Fail(status, std::string(function) + ": server " + Quoted(server) + ": " + message);
}

OlapStatus FailOnContext(const char* function, Context& context, OlapStatus status,
                         const std::string& message) {
  // The context entry itself stays, so its server name can still go into the message below.
  if (status == OLAP_STATUS_BAD_HANDLE) {
    context.alive = false;
    context.session.reset();
  }
  return FailOnServer(function, context.server, status, message);
}

}  // namespace olap
