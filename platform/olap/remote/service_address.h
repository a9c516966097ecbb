// Where a catalog service is, as the client settings name it:
// "https://HOST[:PORT][/CATALOG]". HOST is a name, an IPv4 address or an IPv6
// address in brackets; PORT is 443 when left out; CATALOG names one of the
// service's catalogs and may be left out when it holds only one. Only TLS is
// spoken: "http://" is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace olap {

struct ServiceAddress {
  std::string host;  // an IPv6 address without its brackets
  int port = 443;
  std::string catalog;
  // The certificates the service's own must be signed by (PEM); empty for
  // the system's.
  std::string ca_file;

  // "https://HOST:PORT", for messages.
  std::string Url() const;
  bool HostIsAddress() const;
};

// Whether a [Servers] value names a service rather than a catalog folder: it
// begins with a scheme ("https://", "http://", letter case ignored).
bool NamesService(std::string_view value);

// Nothing, with `error`, for a value that is no service address.
std::optional<ServiceAddress> ParseServiceAddress(std::string_view value, std::string& error);

}  // namespace olap
