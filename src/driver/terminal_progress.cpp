#include "src/driver/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

#include "platform/desktop/product_identity.h"
#include "platform/unicode/grouped_digits.h"

namespace driver {
namespace {

// A line as wide as the terminal would wrap, and the next redraw would then
// leave its first part behind.
size_t TerminalWidth(int terminal) {
  winsize size{};
  if (ioctl(terminal, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
  return 79;
}

}  // namespace

std::string ProgressLine(common::RunPhase phase, uint64_t members_compared,
                         uint64_t members_total) {
  const std::string name = std::string(desktop::kExecutableName) + ": ";
  switch (phase) {
    case common::RunPhase::kOpeningOriginal:
      return name + "opening the original outline";
    case common::RunPhase::kOpeningModified:
      return name + "opening the modified outline";
    case common::RunPhase::kComparing:
      if (members_total == 0) {
        return name + "compared " + unicode::GroupedDigits(members_compared) + " members";
      }
      return name + "compared " + unicode::GroupedDigits(members_compared) + " of " +
             unicode::GroupedDigits(members_total) + " members (" +
             std::to_string(std::min<uint64_t>(members_compared * 100 / members_total, 100)) + "%)";
    case common::RunPhase::kSaving:
      return name + "saving the report";
    case common::RunPhase::kIdle:
      break;
  }
  return std::string();
}

TerminalProgress::TerminalProgress(int terminal, const common::RunProgress& progress, Timing timing,
                                   LineRewriting rewriting)
    : terminal_(terminal), progress_(progress), timing_(timing), rewriting_(std::move(rewriting)) {
  drawer_ = std::thread([this] {
    try {
      Draw();
    } catch (const std::bad_alloc&) {
      // Short of memory, the run shows no more progress: it goes on.
    }
  });
}

TerminalProgress::~TerminalProgress() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  drawer_.join();
  if (!shown_.empty()) Write(ReplacingShown(""));
}

void TerminalProgress::SayOnce(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (said_) return;
  said_ = true;
  if (rewriting_.kind == LineRewriting::Kind::kNewLines) {
    Write(message + "\n");
    return;
  }
  Write(ReplacingShown(message) + message + "\n" + shown_);
}

void TerminalProgress::Draw() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wake_.wait_for(lock, timing_.show_after, [this] { return stopping_; })) return;
  do {
    const common::RunPhase phase = progress_.phase.load(std::memory_order_relaxed);
    Show(phase, ProgressLine(phase, progress_.members_compared.load(std::memory_order_relaxed),
                             progress_.members_total.load(std::memory_order_relaxed)));
  } while (!wake_.wait_for(lock, timing_.redraw_every, [this] { return stopping_; }));
}

// Called with the mutex held.
void TerminalProgress::Show(common::RunPhase phase, const std::string& line) {
  const std::string fitted = line.substr(0, TerminalWidth(terminal_));
  if (fitted == shown_) return;
  if (rewriting_.kind == LineRewriting::Kind::kNewLines) {
    // Lines that stay: one per phase, and one now and then within it.
    const auto now = std::chrono::steady_clock::now();
    if (fitted.empty() || (phase == written_phase_ && now - written_at_ < timing_.new_line_every)) {
      return;
    }
    Write(fitted + "\n");
    written_phase_ = phase;
    written_at_ = now;
    return;
  }
  Write(ReplacingShown(fitted) + fitted);
  shown_ = fitted;
}

std::string TerminalProgress::ReplacingShown(const std::string& next) const {
  switch (rewriting_.kind) {
    case LineRewriting::Kind::kClear:
      return "\r" + rewriting_.clear;
    case LineRewriting::Kind::kOverwrite:
      // The blanks go over the old line where the next one falls short, and
      // the cursor comes back for it.
      if (next.size() >= shown_.size()) return "\r";
      return "\r" + std::string(shown_.size(), ' ') + "\r";
    case LineRewriting::Kind::kNewLines:
      break;
  }
  return std::string();
}

void TerminalProgress::Write(const std::string& text) const {
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = ::write(terminal_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    // A terminal that takes nothing more gets no more progress.
    if (written <= 0) return;
    rest.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace driver
