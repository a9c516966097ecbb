// The client's side of the catalog service's protocol: one TLS connection per
// call, the service's certificate checked against the CA file of the client
// settings (or the system's certificates) and against the host named, and
// every answer read through protocol/. A failure on the way (no connection, a
// certificate refused, a connection broken off, an answer that is none) is
// OLAP_STATUS_CONNECTION_FAILED with one line that says which.
#pragma once

#include <string>

#include "platform/olap/olap_api.h"
#include "platform/olap/protocol/calls.h"
#include "platform/olap/protocol/outline_stream.h"
#include "platform/olap/protocol/reply.h"
#include "platform/olap/remote/service_address.h"

namespace olap {

class ServiceClient {
 public:
  explicit ServiceClient(ServiceAddress address) : address_(std::move(address)) {}

  const ServiceAddress& address() const { return address_; }

  // Posts the call with the session (empty for a login). The status is the
  // reply's, with its message, or the failure of the connection.
  OlapStatus Call(const ServiceCall& call, const std::string& session, ServiceReply& reply,
                  std::string& message) const;

  // Posts the outline call; the outline's bytes go to `write` as they arrive
  // and the copy succeeds only once all of them and their checksum arrived
  // and match. A failed `write` stops the copy with OLAP_STATUS_WRITE_FAILED.
  OlapStatus FetchOutline(const OutlineCall& call, const std::string& session,
                          const OutlineReceiver::Write& write, std::string& message) const;

 private:
  ServiceAddress address_;
};

}  // namespace olap
