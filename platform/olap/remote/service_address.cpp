#include "platform/olap/remote/service_address.h"

#include <arpa/inet.h>

#include <cctype>

namespace olap {
namespace {

bool StartsWithoutCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool IsIpv6(const std::string& host) {
  in6_addr address{};
  return inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

bool IsIpv4(const std::string& host) {
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// A host name as DNS has them: letters, digits, hyphens and dots.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') {
    return false;
  }
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  }
  return true;
}

// Five digits at most keep the sum within 99999, so it cannot overflow before the range is
// checked.
std::optional<int> ParsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    port = port * 10 + (digit - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::string ServiceAddress::Url() const {
  const std::string shown_host = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return "https://" + shown_host + ":" + std::to_string(port);
}

bool ServiceAddress::HostIsAddress() const {
  return IsIpv4(host) || IsIpv6(host);
}

bool NamesService(std::string_view value) {
  return StartsWithoutCase(value, "https://") || StartsWithoutCase(value, "http://");
}

std::optional<ServiceAddress> ParseServiceAddress(std::string_view value, std::string& error) {
  const std::string quoted = "\"" + std::string(value) + "\"";
  if (StartsWithoutCase(value, "http://")) {
    error = quoted + " names a plain connection; the catalog service speaks TLS only (https://)";
    return std::nullopt;
  }
  if (!StartsWithoutCase(value, "https://")) {
    error = quoted + " does not begin with https://";
    return std::nullopt;
  }
  std::string_view rest = value.substr(std::string_view("https://").size());
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
  if (path.ends_with('/')) path.remove_suffix(1);
  ServiceAddress address;
  std::string_view port_text;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      error = quoted + " opens an IPv6 address with [ but does not close it";
      return std::nullopt;
    }
    address.host = std::string(authority.substr(1, close - 1));
    if (!IsIpv6(address.host)) {
      error = quoted + " holds no IPv6 address between [ and ]";
      return std::nullopt;
    }
    // The address is cut off with its brackets, as its own colons would otherwise look like a
    // port's below.
    authority.remove_prefix(close + 1);
    if (!authority.empty() && !authority.starts_with(':')) {
      error = quoted + " holds something else than a port after its IPv6 address";
      return std::nullopt;
    }
    if (!authority.empty()) port_text = authority.substr(1);
  } else {
    // The first colon ends the host, so in "host:1:2" the port text is "1:2", which ParsePort
    // refuses.
    const size_t colon = authority.find(':');
    address.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port_text = authority.substr(colon + 1);
    if (!IsHostName(address.host)) {
      error = quoted + " names no host";
      return std::nullopt;
    }
  }
  // Asks for the colon and not for port_text, so that "host:" is refused while "host" keeps the
  // default port.
  if (authority.find(':') != std::string_view::npos) {
    const std::optional<int> port = ParsePort(port_text);
    if (!port) {
      error = quoted + " names no port from 1 to 65535";
      return std::nullopt;
    }
    address.port = *port;
  }
  if (path.find('/') != std::string_view::npos || path.find('?') != std::string_view::npos ||
      path.find('#') != std::string_view::npos) {
    error = quoted + " names more than a catalog after the host";
    return std::nullopt;
  }
  address.catalog = std::string(path);
  return address;
}

}  // namespace olap
