// Another user of the machine, for tests of what someone else can do to the
// files of a run: a forked child that becomes the user "nobody".
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <functional>
#include <optional>
#include <string>

namespace test_support {

// Why no other user can act here (to skip the test with), or none.
inline std::optional<std::string> WhyNoOtherUser() {
  if (geteuid() != 0) return "only root can act as another user, and this test runs as another";
  if (getpwnam("nobody") == nullptr) return "this machine has no user \"nobody\"";
  return std::nullopt;
}

// `action` run as "nobody" in a child process, beside the test.
class OtherUserProcess {
 public:
  explicit OtherUserProcess(const std::function<int()>& action) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
          setuid(nobody->pw_uid) != 0) {
        _exit(255);
      }
      _exit(action());
    }
  }
  OtherUserProcess(const OtherUserProcess&) = delete;
  OtherUserProcess& operator=(const OtherUserProcess&) = delete;
  ~OtherUserProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }

  // The action's result, or -1 when the child could not become that user or
  // ended otherwise.
  int Wait() {
    int status = 0;
    const bool exited = pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status);
    pid_ = -1;
    return exited && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

inline int RunAsOtherUser(const std::function<int()>& action) {
  return OtherUserProcess(action).Wait();
}

}  // namespace test_support
