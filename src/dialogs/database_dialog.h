// The Select Database dialog: one outline, either a database on a server
// (server, then application and database from the server's lists, with a
// login when needed) or an outline file on this machine (the entry "Client",
// then a path typed or browsed for). One instance serves both sides of the
// comparison and keeps its lists and choice between calls.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/olap/olap_api.h"
#include "src/dialogs/dialog_views.h"
#include "src/dialogs/modal_view.h"

namespace dialogs {

// An editable drop-down list: the user may pick an entry or type any text.
class ComboBoxView {
 public:
  virtual ~ComboBoxView() = default;
  virtual void Clear() = 0;
  // Returns the position of the entry added.
  virtual int AddItem(const std::string& text) = 0;
  virtual void SelectItem(int position) = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetShown(bool shown) = 0;
};

// What the open-file dialog behind "..." is given.
struct FileChoice {
  std::string title;
  // Each a description with its patterns in parentheses, the first one
  // offered first.
  std::vector<std::string> filters;
  std::string initial_file;
  std::string initial_folder;
};

class DatabaseView : public ModalView {
 public:
  virtual ComboBoxView& Servers() = 0;
  virtual ComboBoxView& Applications() = 0;
  virtual ComboBoxView& Databases() = 0;
  // lblApp, which names the application list or, for a file, the path box.
  virtual void SetApplicationLabel(const std::string& caption) = 0;
  virtual void SetDatabaseLabelShown(bool shown) = 0;
  // The path box with its browse button.
  virtual std::string FileName() const = 0;
  virtual void SetFileName(const std::string& path) = 0;
  virtual void SetFileBoxShown(bool shown) = 0;
  virtual bool FileBoxShown() const = 0;
  virtual void FocusFileName() = 0;
  // A line under the lists that says why one came back empty; an empty text
  // hides it.
  virtual void SetListHint(const std::string& hint) = 0;
  virtual bool OkEnabled() const = 0;
  virtual void SetOkEnabled(bool enabled) = 0;
  // The chosen file; nothing when the user cancelled.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
};

// The server entry that stands for an outline file.
inline constexpr const char* kClientEntry = "Client";
// The entry of a level (application or database) that does not apply.
inline constexpr const char* kNotApplicable = "{na}";

class dlgLogin;

class dlgDatabase : public ModalDialog<dlgDatabase, DatabaseView, &DialogViews::MakeDatabaseView> {
 public:
  dlgDatabase(DialogViews& views, dlgLogin& login) : ModalDialog(views), login_(login) {}

  // Opens on the choice passed in, when there is one: a server (with its
  // application and database), or an outline file as an empty server and
  // application and the path.
  // True when the user accepted with OK; the outputs are written only then:
  // for a server outline the login context, the server and the names chosen
  // (a disabled list leaves its argument as passed), for an outline file the
  // local context, an empty server and application and the path. An empty
  // `Title` receives the default caption.
  bool SelectDatabase(OlapHandle& hCtx, std::string& Server, std::string& Application,
                      std::string& Database, std::string& Title);

  void Form_Initialize();
  void Form_Activate();
  void cboServers_Click();
  void cboApps_Click();
  void cbFileOpen_Click();

 private:
  // Shows "{na}" as the list's only entry and disables it.
  void MarkNotApplicable(ComboBoxView& list);
  // The database list of the chosen application, with a login first when
  // there is no context.
  void ShowDatabases();
  std::string NothingOpenHint(const std::string& nothing, const std::string& server);

  dlgLogin& login_;
  std::string ChosenServer;
  std::string ChosenApp;
  std::string ChosenDb;
  OlapHandle ChosenCtx = 0;
};

}  // namespace dialogs
