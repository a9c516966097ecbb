/*
 * Starts the client API on first need and keeps handles in which 0 means none: the local context
 * is made from the instance, while the login context is set from outside.
 */
#include "src/driver/session_holder.h"

#include <limits>

#include "src/common/numbered_error.h"
#include "src/driver/client_api_startup.h"

namespace driver {

SessionHolder::~SessionHolder() {
  LogOut();
}

OlapHandle SessionHolder::InstanceHandle() {
  if (instance_ == 0) InitClientApi(instance_);
  return instance_;
}

OlapHandle SessionHolder::LocalContext() {
  if (instance_ == 0) InitClientApi(instance_);
  if (local_context_ == 0) OlapCreateLocalContext(instance_, "", "", &local_context_);
  return local_context_;
}

void SessionHolder::SetTimeOut(int32_t minutes) {
  // Tested before the cast, which would turn 70000 into 4464. Within the range, -5 becomes 0 and
  // 600 becomes 480.
  if (minutes < std::numeric_limits<int16_t>::min() ||
      minutes > std::numeric_limits<int16_t>::max()) {
    throw common::NumberedError(common::kOverflowErrorNumber, common::kOverflowErrorMessage);
  }
  time_out_ = static_cast<int16_t>(minutes);
  if (time_out_ < 0) time_out_ = 0;
  if (time_out_ > kMaxTimeOutMinutes) time_out_ = kMaxTimeOutMinutes;
}

void SessionHolder::LogOut() {
  if (login_context_ == 0) return;
  OlapLogout(login_context_);
  login_context_ = 0;
}

void SessionHolder::RestartClientApi() {
  // The logout must come while the API that gave the login context still runs.
  LogOut();
  OlapTerm(instance_);
  instance_ = 0;
  local_context_ = 0;
  InitClientApi(instance_);
}

}  // namespace driver
