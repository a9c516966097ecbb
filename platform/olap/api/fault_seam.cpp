#include "platform/olap/api/fault_seam.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/olap/olap_test_seam.h"

namespace olap {
namespace {

struct FunctionFaults {
  std::optional<OlapStatus> every_call;
  int32_t calls_seen = 0;                                 // by the arming thread
  std::vector<std::pair<int32_t, OlapStatus>> nth_calls;  // call number, status
};

struct SeamState {
  std::mutex mutex;
  std::map<std::string, FunctionFaults, std::less<>> faults;
  std::optional<int32_t> version;
  // The thread whose calls count toward the n-th-call faults.
  std::thread::id arming_thread;
};

SeamState& State() {
  static SeamState state;
  return state;
}

}  // namespace

std::atomic<bool> g_faults_armed = false;

std::optional<OlapStatus> InjectedFault(const char* function) {
  SeamState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.faults.empty()) return std::nullopt;
  auto found = state.faults.find(std::string_view(function));
  if (found == state.faults.end()) return std::nullopt;
  FunctionFaults& entry = found->second;
  if (std::this_thread::get_id() != state.arming_thread) {
    for (const auto& [call, status] : entry.nth_calls) {
      if (call > entry.calls_seen) return status;
    }
    return entry.every_call;
  }
  ++entry.calls_seen;
  for (const auto& [call, status] : entry.nth_calls) {
    if (call == entry.calls_seen) return status;
  }
  return entry.every_call;
}

std::optional<int32_t> InjectedVersion() {
  SeamState& state = State();
  std::lock_guard lock(state.mutex);
  return state.version;
}

}  // namespace olap

extern "C" {

void OlapTestFailEveryCall(const char* function, OlapStatus status) {
  olap::SeamState& state = olap::State();
  std::lock_guard lock(state.mutex);
  state.faults[function].every_call = status;
  state.arming_thread = std::this_thread::get_id();
  olap::g_faults_armed = true;
}

void OlapTestFailNthCall(const char* function, int32_t n, OlapStatus status) {
  olap::SeamState& state = olap::State();
  std::lock_guard lock(state.mutex);
  auto& entry = state.faults[function];
  entry.nth_calls.emplace_back(entry.calls_seen + n, status);
  state.arming_thread = std::this_thread::get_id();
  olap::g_faults_armed = true;
}

void OlapTestReportVersion(int32_t version) {
  olap::SeamState& state = olap::State();
  std::lock_guard lock(state.mutex);
  state.version = version;
}

void OlapTestClearFaults(void) {
  olap::SeamState& state = olap::State();
  std::lock_guard lock(state.mutex);
  state.faults.clear();
  state.version.reset();
  olap::g_faults_armed = false;
}
}
