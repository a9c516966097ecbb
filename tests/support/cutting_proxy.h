// A proxy on the loopback address that passes connections through to a
// service, one after the other, and breaks off the first over which the
// service sends more than a given number of bytes, as a service that stops in
// the middle of an answer would. It stops by itself after that cut, or after
// a deadline.
#pragma once

#include <atomic>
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
  // Whether a connection was broken off.
  bool cut() const { return cut_; }

 private:
  void Serve();
  // One connection, until either end closes it or the cut is made.
  void PassThrough(int client, int service, const std::function<int()>& left);

  int service_port_;
  size_t bytes_to_client_;
  std::function<void()> on_cut_;
  desktop::FileDescriptor listener_;
  int port_ = 0;
  std::atomic<bool> cut_ = false;
  std::thread serving_;
};

}  // namespace test_support
