// A pseudo-terminal for a built program: the program's standard streams and
// controlling terminal, what it writes kept as a transcript, and lines typed
// as a user would type them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      slave_name_ = ptsname(master_);
    }
  }
  ~Terminal() {
    if (master_ >= 0) close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  bool ok() const { return !slave_name_.empty(); }

  // Starts the program (arguments[0]) with the terminal as its controlling
  // terminal and standard streams.
  pid_t Start(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      setsid();
      const int slave = open(slave_name_.c_str(), O_RDWR);
      for (int stream = 0; stream < 3; ++stream) dup2(slave, stream);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return child;
  }

  // Reads until `text` has appeared, or for at most ten seconds.
  bool WaitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (transcript_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome()) return false;
    }
    return true;
  }
  void Type(const std::string& line) {
    const std::string typed = line + "\n";
    ASSERT_EQ(write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  }
  // Reads what is left once the program has ended.
  void Drain() {
    while (ReadSome()) {
    }
  }
  const std::string& transcript() const { return transcript_; }

 private:
  bool ReadSome() {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) return false;
    char buffer[256];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    transcript_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  int master_ = -1;
  std::string slave_name_;
  std::string transcript_;
};

// The exit status of a child that the test started; -1 when it did not exit.
inline int ExitStatus(pid_t child) {
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

}  // namespace test_support
