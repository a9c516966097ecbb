#include "src/compare/shared_walk.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "src/compare/direct_scope.h"
#include "src/compare/range_recording.h"

namespace compare {
namespace {

// What the walking thread and the visiting threads share.
class SharedPass {
 public:
  SharedPass(const PassHandles& handles, OlapHandle outline, Visitor visit,
             const MatchedMembers& matched, size_t members_per_range, common::RunProgress& progress)
      : handles_(handles),
        outline_(outline),
        visit_(visit),
        matched_(matched),
        members_per_range_(members_per_range),
        progress_(progress) {}

  // The walk of a pass, without its visits: the members in visiting order,
  // handed out range by range. The first range is handed out only once it is
  // full, so that a walk that ends before is left to the calling thread.
  void Walk(OlapHandle first, const std::unordered_set<OlapHandle>* skipped) {
    std::vector<OlapHandle> range;
    range.reserve(members_per_range_);
    std::vector<OlapHandle> awaiting_sibling_query;
    OlapHandle step = first;
    bool walked = true;
    for (;;) {
      if (step != 0 && awaiting_sibling_query.empty() && IsSkipped(skipped, step)) {
        if (OlapOtlGetNextSibling(outline_, step, &step) != 0) {
          walked = false;
          break;
        }
        continue;
      }
      if (step != 0) {
        range.push_back(step);
        if (range.size() == members_per_range_) {
          if (!Publish(std::move(range))) return;
          range = {};
          range.reserve(members_per_range_);
        }
        OlapHandle child = 0;
        if (OlapOtlGetChild(outline_, step, &child) != 0) {
          walked = false;
          break;
        }
        awaiting_sibling_query.push_back(step);
        step = child;
        continue;
      }
      if (awaiting_sibling_query.empty()) break;
      const OlapHandle member = awaiting_sibling_query.back();
      awaiting_sibling_query.pop_back();
      if (OlapOtlGetNextSibling(outline_, member, &step) != 0) {
        walked = false;
        break;
      }
    }
    std::lock_guard lock(mutex_);
    if (!walked) failed_ = true;
    if (ranges_.empty()) declined_ = true;
    if (!failed_ && !declined_ && !range.empty()) AddRange(std::move(range));
    walk_done_ = true;
    changed_.notify_all();
  }

  // Visits ranges until none is left or the pass has failed.
  void Visit() {
    // Kept from range to range: the chains a thread read stay valid.
    SharedOccurrenceChains shared_chains;
    for (;;) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return failed_ || next_ < ranges_.size() || walk_done_; });
      if (progress_.StopRequested()) {
        failed_ = true;
        changed_.notify_all();
      }
      if (failed_ || next_ == ranges_.size()) return;
      const size_t index = next_++;
      const std::vector<OlapHandle> members = std::move(ranges_[index]);
      lock.unlock();
      auto recording = std::make_unique<RangeRecording>(handles_, shared_chains, matched_);
      const bool visited = VisitRange(members, *recording);
      progress_.Add(members.size());
      lock.lock();
      if (visited) {
        recordings_[index] = std::move(recording);
      } else {
        failed_ = true;
        changed_.notify_all();
      }
    }
  }

  // Waits until the walk has handed out its first range or ended; false
  // when there is nothing to visit (the walk was too short or failed).
  bool WaitForFirstRange() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || !ranges_.empty() || walk_done_; });
    return !failed_ && !ranges_.empty();
  }

  // Runs a thread's share of the pass. What it throws (short of memory, say)
  // fails the pass, which then runs on one thread, where it throws again.
  template <class Work>
  void OnItsThread(Work&& work) {
    try {
      work();
    } catch (...) {
      Fail();
    }
  }

  // Called once every thread has ended.
  bool Succeeded() const { return !failed_ && !declined_; }
  const std::vector<std::unique_ptr<RangeRecording>>& recordings() const { return recordings_; }

  void Fail() {
    std::lock_guard lock(mutex_);
    failed_ = true;
    changed_.notify_all();
  }

 private:
  bool VisitRange(const std::vector<OlapHandle>& members, RangeRecording& recording) {
    try {
      for (const OlapHandle member : members) {
        recording.BeginVisit();
        visit_(recording, member);
        recording.EndVisit();
        if (recording.AnyCallFailed()) return false;
      }
      return true;
    } catch (...) {
      // The pass on one thread raises it again, where it belongs.
      return false;
    }
  }

  // False once the pass has failed: the walk then stops.
  bool Publish(std::vector<OlapHandle> range) {
    std::lock_guard lock(mutex_);
    if (progress_.StopRequested()) {
      failed_ = true;
      changed_.notify_all();
    }
    if (failed_) return false;
    AddRange(std::move(range));
    // The first range also wakes the thread that waits to start the others.
    if (ranges_.size() == 1) {
      changed_.notify_all();
    } else {
      changed_.notify_one();
    }
    return true;
  }

  void AddRange(std::vector<OlapHandle> range) {
    ranges_.push_back(std::move(range));
    recordings_.emplace_back();
  }

  const PassHandles handles_;
  const OlapHandle outline_;
  const Visitor visit_;
  const MatchedMembers& matched_;
  const size_t members_per_range_;
  common::RunProgress& progress_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Ranges in visiting order; each is emptied when a thread takes it.
  std::vector<std::vector<OlapHandle>> ranges_;
  std::vector<std::unique_ptr<RangeRecording>> recordings_;
  size_t next_ = 0;
  bool walk_done_ = false;
  bool failed_ = false;
  bool declined_ = false;
};

}  // namespace

bool WalkShared(const Comparison& comparison, OlapHandle outline, OlapHandle first, Visitor visit,
                const std::unordered_set<OlapHandle>* skipped) {
  const PassThreading& threading = comparison.threading;
  if (threading.threads == 0 || threading.members_per_range == 0) return false;
  common::RunProgress& progress = comparison.progress;
  const uint64_t compared_before = progress.members_compared.load(std::memory_order_relaxed);
  SharedPass pass(comparison.handles, outline, visit, comparison.matched,
                  threading.members_per_range, progress);
  {
    // Joined, however the block ends, before the pass is looked at.
    std::vector<std::jthread> threads;
    try {
      threads.emplace_back([&] { pass.OnItsThread([&] { pass.Walk(first, skipped); }); });
      // Visiting threads only for a walk long enough to share.
      if (pass.WaitForFirstRange()) {
        for (unsigned i = 0; i < threading.threads; ++i) {
          threads.emplace_back([&] { pass.OnItsThread([&] { pass.Visit(); }); });
        }
      }
    } catch (const std::exception&) {
      // No thread more, or no memory for one.
      pass.Fail();
    }
  }
  if (!pass.Succeeded()) {
    progress.members_compared.store(compared_before, std::memory_order_relaxed);
    return false;
  }
  // Every call of the pass succeeded, so the last status of a pass on one
  // thread would be zero throughout.
  comparison.last_status = 0;
  DirectScope target(comparison);
  RangeRecording::ReplayState state;
  for (const std::unique_ptr<RangeRecording>& recording : pass.recordings()) {
    if (recording->Replay(target, state)) continue;
    // Stopped by the row limit: only the visits before it count.
    progress.members_compared.store(compared_before + state.visits, std::memory_order_relaxed);
    break;
  }
  return true;
}

}  // namespace compare
