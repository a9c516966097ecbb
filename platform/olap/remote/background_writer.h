// Writes a copy's pieces into its file on a thread of its own, so that the
// disk takes one piece while the connection brings the next: on the loopback
// a copy over TLS otherwise waits for each write in turn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/desktop/atomic_file.h"

namespace olap {

class BackgroundWriter {
 public:
  // Pieces of about this size are handed on.
  static constexpr size_t kPieceBytes = 1 << 20;

  // `writer` must outlive this object, and is written by its thread only
  // until Finish returns.
  explicit BackgroundWriter(desktop::AtomicFileWriter& writer);
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Gathers `data` and hands each full piece on; waits while a few pieces
  // wait already. False once a write failed.
  bool Write(std::string_view data);
  // Writes what is gathered and waits for every write; false when one failed.
  bool Finish();

 private:
  // Hands the gathered piece to the thread, and starts the next.
  void Hand();
  void WriteWaiting();

  desktop::AtomicFileWriter& writer_;
  std::string gathered_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> waiting_;
  // Pieces written, whose memory serves again.
  std::vector<std::string> spare_;
  bool writing_ = false;
  // Read without the lock by the gathering side, to learn early of a failure.
  std::atomic<bool> failed_ = false;
  bool finishing_ = false;
  std::thread thread_;
};

}  // namespace olap
