// The login dialog, which is also the session holder of the process: it keeps
// one server login at a time, reuses a login context that is still alive,
// logs in again silently with the credentials it remembers, and asks for them
// when it has none. The password is held only here, in memory.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/olap/olap_api.h"
#include "src/dialogs/dialog_views.h"
#include "src/dialogs/modal_view.h"
#include "src/dialogs/password_dialog.h"
#include "src/driver/session_holder.h"

namespace dialogs {

// A user name box, and a password box that shows "*" for every character.
class LoginView : public ModalView {
 public:
  virtual std::string UserName() const = 0;
  virtual void SetUserName(const std::string& text) = 0;
  virtual std::string Password() const = 0;
  virtual void SetPassword(const std::string& text) = 0;
  virtual void FocusPassword() = 0;
};

inline constexpr int32_t kDefaultTimeOutMinutes = 15;

class dlgLogin : public driver::SessionHolder,
                 public ModalDialog<dlgLogin, LoginView, &DialogViews::MakeLoginView> {
 public:
  // The current time, which the remembered password is checked against.
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  static std::chrono::system_clock::time_point SystemTime() {
    return std::chrono::system_clock::now();
  }

  dlgLogin(DialogViews& views, dlgConfirmPwd& passwords, Clock clock = SystemTime)
      : ModalDialog(views), passwords_(passwords), clock_(std::move(clock)) {}

  // True when a login context for the server is available: `Server` then
  // holds the server (an empty one is the saved default) and `hCtx` the
  // context. False when the user gave up; `hCtx` is left as it was. Errors of
  // the client API start-up pass to the caller.
  bool ConnectToServer(std::string& Server, OlapHandle& hCtx);

  void Form_Activate();

 private:
  // The loop of logins, password changes and retries; `message` receives
  // what the status line is to show afterwards.
  bool LogIn(std::string& Server, OlapHandle& hCtx, std::string& message);
  bool ContextAlive();
  // Shows the dialog for the user name and password; false when the user
  // did not confirm.
  bool AskForCredentials();

  dlgConfirmPwd& passwords_;
  Clock clock_;
};

}  // namespace dialogs
