/*
 * Words the failure of a missing argument in one place and returns Fail's status.
 */
#include "platform/olap/api/argument_check.h"

#include <string>

#include "platform/olap/api/registry.h"

namespace olap {

OlapStatus NoVariable(const char* function, const char* what) {
  return Fail(OLAP_STATUS_INVALID_ARGUMENT, std::string(function) + ": no " + what);
}

}  // namespace olap
