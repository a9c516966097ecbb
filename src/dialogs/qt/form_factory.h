// The dialogs' Qt forms.
#pragma once

#include "src/dialogs/dialog_views.h"

namespace dialogs {

// Holds no state: each call makes a new form, owned by the caller, so one factory can serve any
// number of dialogs.
class FormFactory : public DialogViews {
 public:
  std::unique_ptr<LoginView> MakeLoginView(dlgLogin& dialog) override;
  std::unique_ptr<PasswordView> MakePasswordView(dlgConfirmPwd& dialog) override;
  std::unique_ptr<CompareView> MakeCompareView(dlgCompare& dialog) override;
  std::unique_ptr<DatabaseView> MakeDatabaseView(dlgDatabase& dialog) override;
};

}  // namespace dialogs
