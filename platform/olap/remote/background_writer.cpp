/*
 * Moves pieces from the thread that calls Write to one that writes the file. Write gathers, Hand
 * queues a full piece, and WriteWaiting takes them in order; emptied pieces return through spare_.
 * The mutex guards the queue and flags, and one condition variable serves both directions.
 */
#include "platform/olap/remote/background_writer.h"

namespace olap {
namespace {

// Enough to keep the disk busy, few enough to bound what a copy holds.
constexpr size_t kWaitingPieces = 4;

}  // namespace

BackgroundWriter::BackgroundWriter(desktop::AtomicFileWriter& writer)
    : writer_(writer), thread_([this] { WriteWaiting(); }) {
  gathered_.reserve(kPieceBytes);
}

// The thread ends only when the queue is empty, so pieces already handed on are still written;
// what is merely gathered is not, which is why Finish comes first.
BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundWriter::WriteWaiting() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return !waiting_.empty() || finishing_; });
    if (waiting_.empty()) return;
    std::string piece = std::move(waiting_.front());
    waiting_.pop_front();
    writing_ = true;
    lock.unlock();
    const bool written = writer_.Write(piece);
    if (written) writer_.StartWriteBack();
    piece.clear();
    lock.lock();
    writing_ = false;
    if (!written) {
      failed_ = true;
      waiting_.clear();
    }
    spare_.push_back(std::move(piece));
    changed_.notify_all();
  }
}

void BackgroundWriter::Hand() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.size() < kWaitingPieces || failed_; });
  if (!failed_) waiting_.push_back(std::move(gathered_));
  gathered_.clear();
  if (!spare_.empty()) {
    gathered_ = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  changed_.notify_all();
  if (gathered_.capacity() < kPieceBytes) gathered_.reserve(kPieceBytes);
}

bool BackgroundWriter::Write(std::string_view data) {
  gathered_.append(data);
  if (gathered_.size() >= kPieceBytes) Hand();
  return !failed_;
}

bool BackgroundWriter::Finish() {
  if (!gathered_.empty()) Hand();
  std::unique_lock lock(mutex_);
  // A piece being written has left the queue already, so writing_ must be tested as well.
  changed_.wait(lock, [&] { return (waiting_.empty() && !writing_) || failed_; });
  return !failed_;
}

}  // namespace olap
