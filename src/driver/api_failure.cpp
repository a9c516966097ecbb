#include "src/driver/api_failure.h"

namespace driver {

std::string ApiFailure(const std::string& what, OlapStatus status) {
  const std::string message = OlapGetLastMessage();
  if (!message.empty()) return what + ": " + message;
  return status != OLAP_OK ? what + ": status " + std::to_string(status) : what;
}

}  // namespace driver
