#include "src/dialogs/database_dialog.h"

#include <exception>
#include <filesystem>

#include "platform/desktop/client_folder.h"
#include "src/common/pointer_stack.h"
#include "src/dialogs/catalog_listing.h"
#include "src/dialogs/login_dialog.h"
#include "src/driver/olap_settings.h"

namespace dialogs {
namespace {

constexpr const char* kApplicationCaption = "&Application:";
constexpr const char* kOutlineFileCaption = "&Select Outline:";

// Adds the names in the order given and selects the one wanted, if there.
void FillList(ComboBoxView& list, const std::vector<std::string>& names,
              const std::string& wanted) {
  for (const std::string& name : names) {
    const int position = list.AddItem(name);
    if (name == wanted) list.SelectItem(position);
  }
}

// The OLAP client's Client folder, or the current folder without one.
std::string OutlineBrowseFolder() {
  if (std::optional<std::string> folder = desktop::ClientFolder()) return *folder;
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

}  // namespace

std::string dlgDatabase::NothingOpenHint(const std::string& nothing, const std::string& server) {
  // A user without access and a server that holds nothing list alike.
  return "User " + login_.Login().user + " may open " + nothing + " on " + server +
         ": ask the server's administrator for access.";
}

void dlgDatabase::Form_Initialize() {
  DatabaseView& view = View();
  view.Servers().Clear();
  view.SetFileName("");
  view.Servers().AddItem(kClientEntry);
  // Server1, Server2, ... up to the first one missing.
  for (int n = 1;; ++n) {
    const std::string server = driver::ReadOlapIni("Login", "Server" + std::to_string(n));
    if (server.empty()) break;
    view.Servers().AddItem(server);
  }
  view.Servers().SetText(kClientEntry);
  try {
    cboServers_Click();
  } catch (const std::exception&) {
    // A failure while the dialog is made is skipped: the dialog comes up
    // without a context, OK disabled, until a later choice gets one.
  }
}

bool dlgDatabase::SelectDatabase(OlapHandle& hCtx, std::string& Server, std::string& Application,
                                 std::string& Database, std::string& Title) {
  const common::ScopedPointer hourglass(common::kPointerHourglass);
  DatabaseView& view = View();
  if (ChosenApp == kNotApplicable || !Application.empty()) ChosenApp = Application;
  if (ChosenDb == kNotApplicable || !Database.empty()) ChosenDb = Database;
  const bool application_level = ChosenApp != kNotApplicable;
  const bool database_level = ChosenDb != kNotApplicable;
  // One dialog serves both sides of a comparison: a side chosen before opens
  // on its own choice, not on what the other side left in the boxes.
  const bool server_given = !Server.empty();
  if (server_given) {
    view.Servers().SetText(Server);
  } else if (Application.empty() && !Database.empty() && Database != kNotApplicable) {
    view.Servers().SetText(kClientEntry);
    view.SetFileName(Database);
  }

  view.Applications().SetEnabled(true);
  view.Databases().SetEnabled(true);
  if (application_level) {
    cboServers_Click();
  } else {
    MarkNotApplicable(view.Applications());
  }
  const bool application_given =
      server_given && application_level && !Application.empty() && ChosenCtx != 0;
  if (application_given) view.Applications().SetText(ChosenApp);
  if (!database_level) {
    MarkNotApplicable(view.Databases());
  } else if (application_given) {
    // The database list may still be the other side's, of an application of
    // the same name on another server.
    ShowDatabases();
  } else if (ChosenCtx != 0 || view.OkEnabled()) {
    // Without a context and with OK disabled the login was just refused or
    // cancelled: the user is not asked again before the dialog shows.
    cboApps_Click();
  }
  if (Title.empty()) {
    Title = !application_level ? "Select Server"
            : database_level   ? "Select Database"
                               : "Select Application";
  }
  view.SetCaption(Title);
  confirmed_ = false;
  ShowModally();
  if (!confirmed_) return false;

  hCtx = ChosenCtx;
  if (ChosenServer == kClientEntry) {
    Server.clear();
    Application.clear();
    Database = view.FileName();
  } else {
    // The lists are editable: a name typed in is returned as typed.
    Server = view.Servers().Text();
    if (view.Applications().Enabled()) Application = view.Applications().Text();
    if (view.Databases().Enabled()) Database = view.Databases().Text();
  }
  return true;
}

void dlgDatabase::MarkNotApplicable(ComboBoxView& list) {
  list.Clear();
  list.SelectItem(list.AddItem(kNotApplicable));
  list.SetEnabled(false);
}

void dlgDatabase::cboServers_Click() {
  DatabaseView& view = View();
  const std::string server = view.Servers().Text();
  if (server == ChosenServer && ChosenCtx != 0) return;
  view.SetOkEnabled(false);
  if (server.empty()) {
    if (view.Applications().Enabled()) view.Applications().Clear();
    return;
  }
  ChosenServer = server;
  const bool client = ChosenServer == kClientEntry;
  view.SetListHint("");
  view.SetFileBoxShown(client);
  view.Applications().SetShown(!client);
  view.Databases().SetShown(!client);
  view.SetDatabaseLabelShown(!client);
  if (client) {
    view.SetApplicationLabel(kOutlineFileCaption);
    ChosenCtx = login_.LocalContext();
  } else {
    view.SetApplicationLabel(kApplicationCaption);
    // A failed or refused login leaves OK disabled; the login has told the
    // user why.
    if (!login_.ConnectToServer(ChosenServer, ChosenCtx)) {
      // The context held is the previous server's: without it, choosing
      // this server again tries the login again.
      ChosenCtx = 0;
      return;
    }
    // The database list keeps its entries until the application changes.
    if (view.Applications().Enabled()) {
      view.Applications().Clear();
      const std::vector<std::string> applications = ListApplications(ChosenCtx);
      FillList(view.Applications(), applications, ChosenApp);
      if (applications.empty()) view.SetListHint(NothingOpenHint("no application", ChosenServer));
    }
  }
  if (view.FileBoxShown() && view.Shown()) view.FocusFileName();
  view.SetOkEnabled(true);
}

void dlgDatabase::cboApps_Click() {
  DatabaseView& view = View();
  const std::string application = view.Applications().Text();
  if (application == ChosenApp) return;
  ChosenApp = application;
  ShowDatabases();
}

void dlgDatabase::ShowDatabases() {
  DatabaseView& view = View();
  if (!view.Databases().Enabled()) return;
  view.Databases().Clear();
  if (ChosenCtx == 0) {
    view.SetOkEnabled(false);
    if (!login_.ConnectToServer(ChosenServer, ChosenCtx)) return;
    view.SetOkEnabled(true);
  }
  if (ChosenApp.empty()) return;
  const std::vector<std::string> databases = ListDatabases(ChosenCtx, ChosenApp);
  FillList(view.Databases(), databases, ChosenDb);
  view.SetListHint(databases.empty() ? NothingOpenHint("no database of " + ChosenApp, ChosenServer)
                                     : std::string());
}

void dlgDatabase::cbFileOpen_Click() {
  DatabaseView& view = View();
  const FileChoice choice{"Open Outline",
                          {"Outline Files (*.otl)", "All Files (*)"},
                          view.FileName(),
                          OutlineBrowseFolder()};
  // After a cancel the box keeps the name it had.
  view.SetFileName(view.ChooseFile(choice).value_or(choice.initial_file));
}

void dlgDatabase::Form_Activate() {
  DatabaseView& view = View();
  if (!view.OkEnabled() || ChosenCtx != 0) return;
  // Emptied first, so that "Client" registers as a new choice.
  view.Servers().SetText("");
  view.Servers().SetText(kClientEntry);
  cboServers_Click();
}

}  // namespace dialogs
