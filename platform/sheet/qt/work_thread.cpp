#include "platform/sheet/qt/work_thread.h"

#include <QEventLoop>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace sheet {
namespace {

struct WorkUnderWay {
  const std::function<void()>& stop;
  std::thread& worker;
};

std::atomic<WorkUnderWay*> work_under_way{nullptr};

void StopWorkAtExit() {
  WorkUnderWay* work = work_under_way.exchange(nullptr);
  if (work == nullptr) return;
  if (work->stop) work->stop();
  if (work->worker.joinable()) work->worker.join();
}

// Registered on first use, after the toolkit's own: exit() runs its
// functions last registered first.
void StopWorkBeforeAnyExit() {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(StopWorkAtExit); });
}

}  // namespace

void RunOnWorkThread(const std::function<void()>& work, const std::function<void()>& stop) {
  StopWorkBeforeAnyExit();
  QEventLoop loop;
  std::exception_ptr thrown;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      thrown = std::current_exception();
    }
    // Posted, so that it reaches the loop even before the loop runs.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  WorkUnderWay under_way{stop, worker};
  work_under_way.store(&under_way);
  loop.exec();
  work_under_way.store(nullptr);
  worker.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace sheet
