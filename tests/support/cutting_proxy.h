// A proxy on the loopback address that passes one connection through to a
// service and breaks it off once the service has sent a given number of
// bytes, as a service that stops in the middle of an answer would. It serves
// one connection, gives up after a deadline, and stops by itself.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

#include "platform/desktop/file_descriptor.h"

namespace test_support {

class CuttingProxy {
 public:
  // `on_cut` runs once the cut is made, before the client's side closes.
  CuttingProxy(int service_port, size_t bytes_to_client, std::function<void()> on_cut = {});
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  int port() const { return port_; }
  // Whether the connection was broken off where it should have been.
  bool cut() const { return cut_; }

 private:
  void Serve();

  int service_port_;
  size_t bytes_to_client_;
  std::function<void()> on_cut_;
  desktop::FileDescriptor listener_;
  int port_ = 0;
  bool cut_ = false;
  std::thread serving_;
};

}  // namespace test_support
