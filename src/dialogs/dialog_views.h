// Where the dialogs get their views: the toolkit's forms in the program, a
// scripted stand-in in the tests. Each view is made on the dialog's first use
// and calls the event handlers of the dialog it is made for.
#pragma once

#include <memory>

namespace dialogs {

class dlgLogin;
class dlgConfirmPwd;
class dlgCompare;
class dlgDatabase;
class LoginView;
class PasswordView;
class CompareView;
class DatabaseView;

class DialogViews {
 public:
  virtual ~DialogViews() = default;
  virtual std::unique_ptr<LoginView> MakeLoginView(dlgLogin& dialog) = 0;
  virtual std::unique_ptr<PasswordView> MakePasswordView(dlgConfirmPwd& dialog) = 0;
  virtual std::unique_ptr<CompareView> MakeCompareView(dlgCompare& dialog) = 0;
  virtual std::unique_ptr<DatabaseView> MakeDatabaseView(dlgDatabase& dialog) = 0;
};

}  // namespace dialogs
