/*
 * A loopback proxy that passes bytes between a client and a local service until a set number has
 * reached the client, then stops, as if the service had died in mid-reply. The constructor opens
 * the listening socket and starts a thread; that thread accepts one connection at a time and
 * relays it until the cut, a failure or the deadline. The destructor waits for the thread.
 */
#include "tests/support/cutting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace test_support {
namespace {

// One limit for the thread's whole life, not for each connection, so that a client that never
// comes cannot hold up the destructor's join for good.
constexpr auto kDeadline = std::chrono::seconds(20);

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

CuttingProxy::CuttingProxy(int service_port, size_t bytes_to_client, std::function<void()> on_cut)
    : service_port_(service_port),
      bytes_to_client_(bytes_to_client),
      on_cut_(std::move(on_cut)),
      listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // Port 0 lets the system choose a free port, which getsockname then reads back into the same
  // address.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (!listener_.valid() ||
      bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_.get(), 1) != 0 ||
      getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the cutting proxy cannot listen");
  }
  port_ = ntohs(address.sin_port);
  // Started last, when the socket is listening and port_ is set.
  serving_ = std::thread([this] { Serve(); });
}

CuttingProxy::~CuttingProxy() {
  serving_.join();
}

void CuttingProxy::Serve() {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  // Clamped at 0 because poll takes a negative timeout as an order to wait forever.
  auto left = [&] {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now())
               .count()));
  };
  // A connection that ends before the cut leads back here to wait for the next one, whose byte
  // count starts again from 0.
  while (!cut_ && left() > 0) {
    pollfd waiting{listener_.get(), POLLIN, 0};
    if (poll(&waiting, 1, left()) != 1) return;
    desktop::FileDescriptor client(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    desktop::FileDescriptor service(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Loopback(service_port_);
    if (!client.valid() || !service.valid() ||
        connect(service.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      return;
    }
    PassThrough(client.get(), service.get(), left);
  }
  // As a stopped service, the proxy takes no more connections.
  listener_.Reset();
}

void CuttingProxy::PassThrough(int client, int service, const std::function<int()>& left) {
  size_t to_client = 0;
  char buffer[16384];
  while (left() > 0) {
    pollfd ends[] = {{client, POLLIN, 0}, {service, POLLIN, 0}};
    if (poll(ends, 2, left()) <= 0) return;
    // Any event counts, not just POLLIN: after a hang-up or an error the read returns 0 or less,
    // which ends the connection.
    if (ends[0].revents != 0) {
      const ssize_t got = read(client, buffer, sizeof buffer);
      if (got <= 0 || write(service, buffer, static_cast<size_t>(got)) != got) return;
    }
    if (ends[1].revents != 0) {
      // Never reads past the cut. With a limit of 20000, a full first read of 16384 leaves at most
      // 3616 for the next, so the client gets exactly 20000 bytes.
      const size_t wanted = std::min(sizeof buffer, bytes_to_client_ - to_client);
      const ssize_t got = read(service, buffer, wanted);
      if (got <= 0 || write(client, buffer, static_cast<size_t>(got)) != got) return;
      to_client += static_cast<size_t>(got);
      if (to_client == bytes_to_client_) {
        cut_ = true;
        // Runs on the proxy's thread while both connections are still open, so the callback acts
        // before the client can see the connection end.
        if (on_cut_) on_cut_();
        return;
      }
    }
  }
}

}  // namespace test_support
