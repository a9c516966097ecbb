#include "src/driver/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/desktop/product_identity.h"
#include "src/common/text.h"

namespace driver {
namespace {

// Back to the start of the line, and the line cleared from there.
constexpr std::string_view kEraseLine = "\r\x1b[K";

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
        return name + "compared " + common::GroupedDigits(members_compared) + " members";
      }
      return name + "compared " + common::GroupedDigits(members_compared) + " of " +
             common::GroupedDigits(members_total) + " members (" +
             std::to_string(std::min<uint64_t>(members_compared * 100 / members_total, 100)) + "%)";
    case common::RunPhase::kSaving:
      return name + "saving the report";
    case common::RunPhase::kIdle:
      break;
  }
  return std::string();
}

TerminalProgress::TerminalProgress(int terminal, const common::RunProgress& progress, Timing timing)
    : terminal_(terminal), progress_(progress), timing_(timing) {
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
  if (!shown_.empty()) Write(std::string(kEraseLine));
}

void TerminalProgress::SayOnce(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (said_) return;
  said_ = true;
  Write(std::string(kEraseLine) + message + "\n" + shown_);
}

void TerminalProgress::Draw() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wake_.wait_for(lock, timing_.show_after, [this] { return stopping_; })) return;
  do {
    Show(ProgressLine(progress_.phase.load(std::memory_order_relaxed),
                      progress_.members_compared.load(std::memory_order_relaxed),
                      progress_.members_total.load(std::memory_order_relaxed)));
  } while (!wake_.wait_for(lock, timing_.redraw_every, [this] { return stopping_; }));
}

// Called with the mutex held.
void TerminalProgress::Show(const std::string& line) {
  const std::string fitted = line.substr(0, TerminalWidth(terminal_));
  if (fitted == shown_) return;
  Write(std::string(kEraseLine) + fitted);
  shown_ = fitted;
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
