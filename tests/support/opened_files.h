// The names of the files in one folder that anything opens while a watch
// lives (inotify): how a test shows that a dialog learnt what it lists
// without reading it.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {

// The files of one folder that anything opened while this lives.
class OpenedFiles {
 public:
  explicit OpenedFiles(const std::string& folder)
      : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(descriptor_, 0);
    EXPECT_GE(inotify_add_watch(descriptor_, folder.c_str(), IN_OPEN | IN_ACCESS), 0);
  }
  ~OpenedFiles() { close(descriptor_); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t length = read(descriptor_, buffer, sizeof buffer);
      if (length <= 0) return names;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names.emplace_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int descriptor_;
};

}  // namespace test_support
