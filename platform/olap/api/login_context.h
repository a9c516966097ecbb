// What the calls on a login context share: finding the context, and the
// wording of a failure that the server reported.
#pragma once

#include <memory>
#include <string>

#include "platform/olap/api/registry.h"
#include "platform/olap/catalog/server_session.h"
#include "platform/olap/olap_api.h"

namespace olap {

// Access levels are not kept: every call that reports one reports 0.
inline void SetAccess(int16_t* access) {
  if (access != nullptr) *access = 0;
}

OlapHandle AddLoginContext(OlapHandle instance, const std::string& server,
                           std::unique_ptr<ServerSession> session);

// A live login context, or a failure naming the function.
OlapStatus FindLogin(const char* function, OlapHandle handle, Context*& context);

// Records a failure the server reported: "<function>: server "<server>": <message>".
OlapStatus FailOnServer(const char* function, std::string_view server, OlapStatus status,
                        const std::string& message);
// The same for a call on a login context. A server that no longer knows the
// login (OLAP_STATUS_BAD_HANDLE) ends the context, as a logout would.
OlapStatus FailOnContext(const char* function, Context& context, OlapStatus status,
                         const std::string& message);

}  // namespace olap
