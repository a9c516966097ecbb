// The failure of a call that was given no variable, buffer or text where it
// needs one, worded alike for every call: "<function>: no <what>".
#pragma once

#include "platform/olap/olap_api.h"

namespace olap {

// Out of line and cold: the outline calls check their arguments tens of
// millions of times in a run, and almost never fail.
[[gnu::cold, gnu::noinline]] OlapStatus NoVariable(const char* function, const char* what);

}  // namespace olap
