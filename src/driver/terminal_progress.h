// The progress of a batch run on a terminal: one line, updated in place,
// that says which outline is being opened or how many members have been
// compared of how many, shown only once the run has lasted a while, and
// erased when the run is done. A second thread draws it from the run's
// progress counter, which the run raises without knowing of it. How the line
// is rewritten is what the terminal declares (line_rewriting.h).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "src/common/run_progress.h"
#include "src/driver/line_rewriting.h"

namespace driver {

// The line for the progress as it stands; empty when there is nothing to say.
std::string ProgressLine(common::RunPhase phase, uint64_t members_compared, uint64_t members_total);

class TerminalProgress {
 public:
  struct Timing {
    // A run done sooner shows nothing.
    std::chrono::milliseconds show_after{1000};
    std::chrono::milliseconds redraw_every{200};
    // Where each update is a line of its own: how long a phase goes without
    // a new one.
    std::chrono::milliseconds new_line_every{5000};
  };

  // `terminal`: the descriptor of the terminal that standard error writes to.
  TerminalProgress(int terminal, const common::RunProgress& progress, Timing timing,
                   LineRewriting rewriting);
  // Stops drawing and erases the line.
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // A line of its own, above the progress line, that stays: said once, for
  // the first call only.
  void SayOnce(const std::string& message);

 private:
  void Draw();
  void Show(common::RunPhase phase, const std::string& line);
  // What takes the cursor back over the line shown, ready for `next`, which
  // may be shorter.
  std::string ReplacingShown(const std::string& next) const;
  void Write(const std::string& text) const;

  const int terminal_;
  const common::RunProgress& progress_;
  const Timing timing_;
  const LineRewriting rewriting_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool said_ = false;
  // What the terminal shows of the progress line now.
  std::string shown_;
  // Of the line written last, where each update is a line of its own.
  common::RunPhase written_phase_ = common::RunPhase::kIdle;
  std::chrono::steady_clock::time_point written_at_;
  std::thread drawer_;
};

}  // namespace driver
