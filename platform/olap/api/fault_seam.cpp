/*
 * Keeps, per function name, the failures that tests ask for, and hands them out as the API
 * functions report their calls. Arming a fault raises g_faults_armed, which opens the way to
 * InjectedFault; clearing lowers it and drops the call counts as well.
 */
#include "platform/olap/api/fault_seam.h"

#include <map>
#include <string>
#include <vector>

#include "platform/olap/olap_test_seam.h"

namespace olap {
namespace {

struct FunctionFaults {
  std::optional<OlapStatus> every_call;
  int32_t calls_seen = 0;
  std::vector<std::pair<int32_t, OlapStatus>> nth_calls;  // call number, status
};

struct SeamState {
  std::map<std::string, FunctionFaults, std::less<>> faults;
  std::optional<int32_t> version;
};

SeamState& State() {
  static SeamState state;
  return state;
}

}  // namespace

bool g_faults_armed = false;

std::optional<OlapStatus> InjectedFault(const char* function) {
  auto& faults = State().faults;
  if (faults.empty()) return std::nullopt;
  auto found = faults.find(std::string_view(function));
  if (found == faults.end()) return std::nullopt;
  FunctionFaults& entry = found->second;
  ++entry.calls_seen;
  // A fault set for this call number goes before the one for every call.
  for (const auto& [call, status] : entry.nth_calls) {
    if (call == entry.calls_seen) return status;
  }
  return entry.every_call;
}

std::optional<int32_t> InjectedVersion() {
  return State().version;
}

}  // namespace olap

extern "C" {

void OlapTestFailEveryCall(const char* function, OlapStatus status) {
  olap::State().faults[function].every_call = status;
  olap::g_faults_armed = true;
}

void OlapTestFailNthCall(const char* function, int32_t n, OlapStatus status) {
  auto& entry = olap::State().faults[function];
  // `n` counts from now: with 3 calls seen, n = 2 stores 5, the second call from here.
  entry.nth_calls.emplace_back(entry.calls_seen + n, status);
  olap::g_faults_armed = true;
}

void OlapTestReportVersion(int32_t version) {
  // Leaves g_faults_armed alone, since OlapGetAPIVersion asks for the version without it.
  olap::State().version = version;
}

void OlapTestClearFaults(void) {
  olap::State().faults.clear();
  olap::State().version.reset();
  olap::g_faults_armed = false;
}
}
