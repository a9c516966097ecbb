// Internal side of the test seam: each API function asks it first.
#pragma once

#include <optional>

#include "platform/olap/olap_api.h"

namespace olap {

// True while any fault is armed; kept inline so that an unarmed seam costs
// one load per API call, which matters at tens of millions of calls a run.
extern bool g_faults_armed;

// The status that the test seam makes this call of `function` fail with, if any.
std::optional<OlapStatus> InjectedFault(const char* function);
std::optional<int32_t> InjectedVersion();

}  // namespace olap

// Put first in every API function: an injected fault ends the call at once.
#define OLAP_FAULT_POINT()                                          \
  do {                                                              \
    if (::olap::g_faults_armed) {                                   \
      if (auto injected_status = ::olap::InjectedFault(__func__)) { \
        return ::olap::FailInjected(__func__, *injected_status);    \
      }                                                             \
    }                                                               \
  } while (false)
