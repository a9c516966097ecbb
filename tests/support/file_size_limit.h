// A limit on the size of the files this process writes, for as long as the
// object lives: a write past it fails with EFBIG, as one on a full disk
// fails with ENOSPC, once SIGXFSZ no longer ends the process.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace test_support {

class FileSizeLimit {
 public:
  // What becomes of SIGXFSZ meanwhile: ignored, or left to the code under
  // test (which is to ignore it itself).
  enum class Signal { kIgnored, kAsItIs };

  explicit FileSizeLimit(rlim_t bytes, Signal signal = Signal::kIgnored) {
    if (::getrlimit(RLIMIT_FSIZE, &saved_limit_) != 0) {
      throw std::runtime_error("getrlimit(RLIMIT_FSIZE) failed");
    }
    if (signal == Signal::kIgnored) {
      saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
      signal_changed_ = true;
    }
    rlimit limit = saved_limit_;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      Restore();
      throw std::runtime_error("setrlimit(RLIMIT_FSIZE) failed");
    }
  }
  ~FileSizeLimit() { Restore(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void Restore() {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    if (signal_changed_) std::signal(SIGXFSZ, saved_handler_);
  }

  rlimit saved_limit_{};
  void (*saved_handler_)(int) = SIG_DFL;
  bool signal_changed_ = false;
};

}  // namespace test_support
