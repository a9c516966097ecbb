// The four dialogs of an interactive run: single instances, each making its
// form on first use.
#pragma once

#include "src/dialogs/compare_dialog.h"
#include "src/dialogs/database_dialog.h"
#include "src/dialogs/dialog_views.h"
#include "src/dialogs/login_dialog.h"
#include "src/dialogs/password_dialog.h"

namespace dialogs {

struct DialogSet {
  explicit DialogSet(DialogViews& views, dlgLogin::Clock clock = dlgLogin::SystemTime)
      : ConfirmPwd(views),
        Login(views, ConfirmPwd, std::move(clock)),
        Database(views, Login),
        Compare(views, Database) {}

  // Unloads the compare, password, database and login dialogs, in this
  // order. The login dialog's session stays: it lives as long as the set.
  void Unload() {
    Compare.Unload();
    ConfirmPwd.Unload();
    Database.Unload();
    Login.Unload();
  }

  dlgConfirmPwd ConfirmPwd;
  dlgLogin Login;
  dlgDatabase Database;
  dlgCompare Compare;
};

}  // namespace dialogs
