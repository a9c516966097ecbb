// The holder of the client API session for the whole process: the API
// instance, the local context for outline files and the context of the
// current server login, which it logs out when it ends. The login dialog
// builds on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/olap/olap_api.h"

namespace driver {

// What the login remembers of its last success.
struct RememberedLogin {
  std::string server;
  std::string user;
  // Kept until valid_until only; cleared by the login after that.
  std::string password;
  // The epoch until the first successful login.
  std::chrono::system_clock::time_point valid_until{};
};

class SessionHolder {
 public:
  static constexpr int32_t kMaxTimeOutMinutes = 480;

  SessionHolder() = default;
  SessionHolder(const SessionHolder&) = delete;
  SessionHolder& operator=(const SessionHolder&) = delete;
  ~SessionHolder();

  // The API instance, initialised (InitClientApi) on the first read that finds
  // none; the start-up's errors pass through.
  OlapHandle InstanceHandle();
  // The local context, created on the first read that finds none; 0 when the
  // creation failed.
  OlapHandle LocalContext();
  OlapHandle ContextHandle() const { return login_context_; }
  void SetContextHandle(OlapHandle context) { login_context_ = context; }

  // Minutes a password stays remembered after a login. A value outside the
  // 16-bit range throws common::NumberedError (overflow) and changes nothing;
  // otherwise it is kept within 0..480.
  int32_t TimeOut() const { return time_out_; }
  void SetTimeOut(int32_t minutes);

  RememberedLogin& Login() { return login_; }

  // Logs the login context out, if any (its status is not looked at).
  void LogOut();
  // After status 1030006 on a login: logs out, terminates the API and
  // initialises it again. Terminating the API ends the local context too, so
  // the next read creates a new one.
  void RestartClientApi();

 private:
  OlapHandle instance_ = 0;
  OlapHandle local_context_ = 0;
  OlapHandle login_context_ = 0;
  int16_t time_out_ = 0;
  RememberedLogin login_;
};

}  // namespace driver
