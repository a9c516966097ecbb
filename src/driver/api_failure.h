// Messages about failed client API calls, for the batch run's failure line.
#pragma once

#include <string>

#include "platform/olap/olap_api.h"

namespace driver {

// `what` followed by the library's message of the last failed call (or the
// status, when the library has none) and, for the failures a user can mend,
// what to do.
std::string ApiFailure(const std::string& what, OlapStatus status);
// The same without `what` and without the bare status: the library's message
// and what to do, either of which may be missing; empty when both are.
std::string ApiFailureExplanation(OlapStatus status);

}  // namespace driver
