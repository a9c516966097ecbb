#include "src/dialogs/login_dialog.h"

#include <optional>

#include "src/common/messages.h"
#include "src/common/pointer_stack.h"
#include "src/common/screen.h"
#include "src/driver/api_failure.h"
#include "src/driver/olap_settings.h"

namespace dialogs {
namespace {

constexpr int16_t kActiveNameBufferSize = 120;
// A server that keeps asking for the API to be started again is given up
// after this many immediate restarts, with the general connection error.
constexpr int kImmediateApiRestarts = 3;

bool MustChangePassword(OlapStatus status) {
  return status == OLAP_STATUS_PASSWORD_EXPIRED || status == OLAP_STATUS_PASSWORD_CHANGE_REQUIRED;
}

int32_t LoginFailureStyle(OlapStatus status) {
  return status == OLAP_STATUS_INVALID_LOGIN || status == OLAP_STATUS_CONNECTIONS_DISABLED
             ? common::kStyleRetryCancelWarning
             : common::kStyleRetryCancelError;
}

// Why a password that must be changed was not: the password dialog's
// refusal, or without one the server's.
std::string PasswordNotChanged(const std::optional<PasswordRefusal>& refusal) {
  if (!refusal) return "the server did not take the new password";
  switch (*refusal) {
    case PasswordRefusal::kMismatch:
      return "the new password and its confirmation differ";
    case PasswordRefusal::kEmpty:
      return "no new password was entered";
    case PasswordRefusal::kRepeated:
      return "the new password is the one offered before";
    default:
      return "the password has expired and was not changed";
  }
}

// The message that answers a refused login. The general one carries its
// reference number, and beside it the library's explanation or, for a
// password that was not changed, the password dialog's reason.
std::string LoginFailureMessage(OlapStatus status, const std::optional<PasswordRefusal>& refusal) {
  switch (status) {
    case OLAP_STATUS_INVALID_LOGIN:
      return "Invalid Username or Password entered.";
    case OLAP_STATUS_CONNECTIONS_DISABLED:
      return "OLAP Connections are currently disabled for this Application (Calculating?).";
    default:
      break;
  }
  std::string message = "Error connecting to OLAP Server (Ref = " + std::to_string(status) + ")";
  const std::string explanation = MustChangePassword(status)
                                      ? PasswordNotChanged(refusal)
                                      : driver::ApiFailureExplanation(status);
  if (!explanation.empty()) message += ": " + explanation;
  return message;
}

}  // namespace

bool dlgLogin::ConnectToServer(std::string& Server, OlapHandle& hCtx) {
  const common::ScopedPointer hourglass(common::kPointerHourglass);
  driver::RememberedLogin& login = Login();
  // Before the first successful login the valid-until time is the epoch, so
  // no password is ever carried into the first call.
  if (clock_() > login.valid_until) login.password.clear();
  if (login.valid_until == std::chrono::system_clock::time_point{} && TimeOut() == 0) {
    SetTimeOut(kDefaultTimeOutMinutes);
  }
  InstanceHandle();
  if (login.server.empty()) login.server = driver::ReadOlapIni("Login", "Server");
  if (login.user.empty()) login.user = driver::ReadOlapIni("Login", "User");
  if (Server.empty()) Server = login.server;
  if (login.server != Server) {
    // One login at a time. The user name and password stay, so that the new
    // server is logged in to without asking.
    LogOut();
    login.server = Server;
  }
  std::string message;
  const bool connected = LogIn(Server, hCtx, message);
  common::ShowStatus(message, true, false);
  return connected;
}

bool dlgLogin::LogIn(std::string& Server, OlapHandle& hCtx, std::string& message) {
  driver::RememberedLogin& login = Login();
  // Offered to the password dialog as the text a new password must differ
  // from, so that one attempt never offers the server the same one twice.
  std::string new_password;
  int restarts = 0;
  for (;;) {
    if (ContextHandle() != 0) {
      if (ContextAlive()) {
        hCtx = ContextHandle();
        return true;
      }
      SetContextHandle(0);
    }
    if ((login.password.empty() || login.user.empty()) && !AskForCredentials()) return false;

    int16_t access = 0;
    OlapHandle context = 0;
    OlapStatus status = OlapLogin(InstanceHandle(), login.server.c_str(), login.user.c_str(),
                                  login.password.c_str(), &access, &context);
    SetContextHandle(context);
    // Set when the password dialog gave no new password.
    std::optional<PasswordRefusal> refusal;
    if (MustChangePassword(status)) {
      if (passwords_.GetNewPassword(new_password)) {
        status =
            OlapLoginSetPassword(InstanceHandle(), login.server.c_str(), login.user.c_str(),
                                 login.password.c_str(), new_password.c_str(), &access, &context);
        SetContextHandle(context);
        if (status == OLAP_OK) login.password = new_password;
      } else {
        refusal = passwords_.Refusal();
      }
    }
    if (status == OLAP_OK) {
      login.valid_until = clock_() + std::chrono::minutes(TimeOut());
      message = "Connected to: " + login.server;
      Server = login.server;
      hCtx = ContextHandle();
      return true;
    }
    if (status == OLAP_STATUS_REINITIALIZE && restarts < kImmediateApiRestarts) {
      ++restarts;
      RestartClientApi();
      continue;
    }
    login.password.clear();
    message = LoginFailureMessage(status, refusal);
    std::string title;
    if (common::ShowMessage(message, LoginFailureStyle(status), title, true) ==
        common::kAnswerCancel) {
      return false;
    }
    restarts = 0;
  }
}

bool dlgLogin::ContextAlive() {
  char application[kActiveNameBufferSize] = {};
  char database[kActiveNameBufferSize] = {};
  int16_t access = 0;
  return OlapGetActive(ContextHandle(), application, kActiveNameBufferSize, database,
                       kActiveNameBufferSize, &access) == OLAP_OK &&
         OlapSetActive(ContextHandle(), application, database, &access) == OLAP_OK;
}

bool dlgLogin::AskForCredentials() {
  driver::RememberedLogin& login = Login();
  LoginView& view = View();
  view.SetUserName(login.user);
  view.SetPassword("");
  confirmed_ = false;
  ShowModally();
  if (!confirmed_) return false;
  // Empty entries are not refused here: the server answers them.
  login.user = view.UserName();
  login.password = view.Password();
  view.SetPassword("");
  return true;
}

void dlgLogin::Form_Activate() {
  if (!View().UserName().empty()) View().FocusPassword();
}

}  // namespace dialogs
