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
      : confirm_pwd(views),
        login(views, confirm_pwd, std::move(clock)),
        database(views, login),
        compare(views, database) {}

  // Unloads the compare, password, database and login dialogs, in this
  // order. The login dialog's session stays: it lives as long as the set.
  void Unload() {
    compare.Unload();
    confirm_pwd.Unload();
    database.Unload();
    login.Unload();
  }

  dlgConfirmPwd confirm_pwd;
  dlgLogin login;
  dlgDatabase database;
  dlgCompare compare;
};

}  // namespace dialogs
