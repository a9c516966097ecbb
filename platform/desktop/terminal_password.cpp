/*
 * Reads one password line from a descriptor, with the terminal's echo off when asked. AskPassword
 * keeps an EchoOff alive around ReadPasswordLine, which has Describe turn the outcome of ReadLine
 * into an error text and wipes the string on failure. The saved terminal settings lie in one
 * global that the signal handler reads, so only one prompt may run at a time.
 */
#include "platform/desktop/terminal_password.h"

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace desktop {
namespace {

// What a signal handler needs to give the terminal its echo back before the
// process ends, so that an interrupted prompt never leaves it silent.
struct EchoRestore {
  int terminal = -1;
  termios saved{};
};
EchoRestore echo_restore;
constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The signal is blocked while its handler runs, so the raised one arrives on return and meets the
// default action, which ends the process.
extern "C" void RestoreEchoAndDie(int signal_number) {
  tcsetattr(echo_restore.terminal, TCSAFLUSH, &echo_restore.saved);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

class EchoOff {
 public:
  explicit EchoOff(int terminal) {
    if (tcgetattr(terminal, &echo_restore.saved) != 0) return;
    echo_restore.terminal = terminal;
    struct sigaction action {};
    action.sa_handler = RestoreEchoAndDie;
    sigemptyset(&action.sa_mask);
    // The handlers go in before the echo goes off, and the destructor takes them out only after it
    // is back, so that no signal falls in between.
    for (size_t i = 0; i < std::size(kRestoringSignals); ++i) {
      sigaction(kRestoringSignals[i], &action, &previous_[i]);
    }
    termios silent = echo_restore.saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still shows the newline of the Enter key, so that later output starts on its own
    // line.
    silent.c_lflag |= ECHONL;
    active_ = tcsetattr(terminal, TCSAFLUSH, &silent) == 0;
  }
  ~EchoOff() {
    if (echo_restore.terminal < 0) return;
    tcsetattr(echo_restore.terminal, TCSAFLUSH, &echo_restore.saved);
    for (size_t i = 0; i < std::size(kRestoringSignals); ++i) {
      sigaction(kRestoringSignals[i], &previous_[i], nullptr);
    }
    echo_restore.terminal = -1;
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  bool active() const { return active_; }

 private:
  struct sigaction previous_[std::size(kRestoringSignals)]{};
  bool active_ = false;
};

enum class LineRead { kLine, kEnd, kTooLong, kFailed };

LineRead ReadLine(int input, std::string& line) {
  // Wiped first, since reserve may free the old buffer; the reserved room then keeps growth from
  // leaving parts of the password in released memory.
  Wipe(line);
  line.reserve(kMaxPasswordBytes + 2);
  for (;;) {
    char c = 0;
    const ssize_t got = ::read(input, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LineRead::kFailed;
    if (got == 0) return line.empty() ? LineRead::kEnd : LineRead::kLine;
    if (c == '\n') break;
    // One byte over the limit is kept, so that 1024 bytes and a '\r' still fit: the 1025 shrink to
    // 1024 below.
    if (line.size() > kMaxPasswordBytes) continue;  // drain the rest of the line
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.size() > kMaxPasswordBytes ? LineRead::kTooLong : LineRead::kLine;
}

bool Describe(LineRead result, std::string& error) {
  switch (result) {
    case LineRead::kLine:
      return true;
    case LineRead::kEnd:
      error = "no password was given: the input ended";
      break;
    case LineRead::kTooLong:
      error = "the password is longer than " + std::to_string(kMaxPasswordBytes) + " bytes";
      break;
    case LineRead::kFailed:
      error = std::string("cannot read the password: ") + std::strerror(errno);
      break;
  }
  return false;
}

void Prompt(int prompts, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(prompts, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void Wipe(std::string& secret) {
  // Unlike a plain memset, sodium_memzero is not optimised away.
  sodium_memzero(secret.data(), secret.size());
  secret.clear();
}

bool ReadPasswordLine(int input, std::string& password, std::string& error) {
  if (Describe(ReadLine(input, password), error)) return true;
  Wipe(password);
  return false;
}

bool AskPassword(int terminal, int prompts, std::string_view prompt, std::string& password,
                 std::string& error) {
  // The echo goes off before the prompt, because TCSAFLUSH drops unread input and could otherwise
  // swallow a quick answer.
  EchoOff echo_off(terminal);
  if (!echo_off.active()) {
    error = std::string("cannot turn off the echo of the terminal: ") + std::strerror(errno);
    return false;
  }
  Prompt(prompts, prompt);
  return ReadPasswordLine(terminal, password, error);
}

}  // namespace desktop
