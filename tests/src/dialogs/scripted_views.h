// Views that show nothing: each modal display plays the next step of its
// dialog's script, as the user would (typing into the boxes, picking entries,
// pressing a button). A display with no step left, or a step that leaves its
// dialog on screen, fails the test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/dialogs/compare_dialog.h"
#include "src/dialogs/database_dialog.h"
#include "src/dialogs/dialog_views.h"
#include "src/dialogs/login_dialog.h"
#include "src/dialogs/password_dialog.h"

// Stands in for the dialogs' screens in tests: a test queues steps on ScriptedViews, and ShowModal
// takes the next one from the front of that dialog's queue and runs it on the view. A step fills
// in fields and calls the dialog's own handlers, which must hide the view before the step returns.
// Views hold references to the queue and to the pointer that names them, both kept in
// ScriptedViews, so that object must outlive them; a view clears its pointer when destroyed. Self
// has to be the deriving class, since steps receive the view cast to it.
template <typename Interface, typename Self, typename Dialog>
class ScriptedView : public Interface {
 public:
  using Step = std::function<void(Self&)>;

  // `slot` names the view while it exists; its maker sets it.
  ScriptedView(Dialog& dialog, std::deque<Step>& script, Self*& slot)
      : dialog(dialog), script_(script), slot_(slot) {}
  ~ScriptedView() override { slot_ = nullptr; }

  void ShowModal() override {
    // Set before the step runs, because the handlers it calls are expected to clear it through
    // Hide.
    shown = true;
    captions.push_back(caption);
    if (script_.empty()) {
      ADD_FAILURE() << "the dialog \"" << caption << "\" came up with no step left";
      shown = false;
      return;
    }
    // The step is taken off the queue before it runs, so it may queue further steps or bring the
    // same dialog up again, which then plays the one after it.
    const Step step = std::move(script_.front());
    script_.pop_front();
    step(static_cast<Self&>(*this));
    if (shown) {
      ADD_FAILURE() << "a step left the dialog \"" << caption << "\" on screen";
      shown = false;
    }
  }
  void Hide() override { shown = false; }
  bool Shown() const override { return shown; }
  void SetCaption(const std::string& text) override { caption = text; }

  Dialog& dialog;
  bool shown = false;
  std::string caption;
  // The caption of every display, in order.
  std::vector<std::string> captions;

 private:
  std::deque<Step>& script_;
  Self*& slot_;
};

class ScriptedLoginView
    : public ScriptedView<dialogs::LoginView, ScriptedLoginView, dialogs::dlgLogin> {
 public:
  using ScriptedView::ScriptedView;
  std::string UserName() const override { return user_name; }
  void SetUserName(const std::string& text) override { user_name = text; }
  std::string Password() const override { return password; }
  void SetPassword(const std::string& text) override { password = text; }
  void FocusPassword() override { password_focused = true; }

  std::string user_name;
  std::string password;
  bool password_focused = false;
};

class ScriptedPasswordView
    : public ScriptedView<dialogs::PasswordView, ScriptedPasswordView, dialogs::dlgConfirmPwd> {
 public:
  using ScriptedView::ScriptedView;
  std::string Password1() const override { return password1; }
  std::string Password2() const override { return password2; }
  void ClearPasswords() override {
    password1.clear();
    password2.clear();
  }

  std::string password1;
  std::string password2;
};

class ScriptedCompareView
    : public ScriptedView<dialogs::CompareView, ScriptedCompareView, dialogs::dlgCompare> {
 public:
  using ScriptedView::ScriptedView;
  void SetLocationLines(int side, const std::string& first, const std::string& second) override {
    // There are two sides, 0 and 1; at throws for anything else.
    lines.at(side) = {first, second};
  }
  void SetOkEnabled(bool enabled) override { ok_enabled = enabled; }
  void FocusOk() override { ok_focused = true; }
  void SetStatusText(const std::string& text) override { status = text; }
  // Only the interval is kept; nothing here counts it down or calls the dialog back.
  void RestartStatusTimer(int milliseconds) override { timer_interval = milliseconds; }
  void StopStatusTimer() override { timer_interval = 0; }

  std::array<std::pair<std::string, std::string>, 2> lines;
  bool ok_enabled = false;
  bool ok_focused = false;
  std::string status;
  // 0 while the timer is stopped.
  int timer_interval = 0;
};

// A list without a list's checks: SetText takes any text, whether or not it is among the items, as
// typing into an editable box does.
class ScriptedComboBox : public dialogs::ComboBoxView {
 public:
  void Clear() override {
    items.clear();
    // Emptying the list drops the chosen text too, so a choice made before a refill is lost.
    text.clear();
  }
  int AddItem(const std::string& item) override {
    items.push_back(item);
    return static_cast<int>(items.size()) - 1;
  }
  // A position of -1 turns into a huge index, so it throws from at just like one past the end.
  void SelectItem(int position) override { text = items.at(static_cast<size_t>(position)); }
  std::string Text() const override { return text; }
  void SetText(const std::string& value) override { text = value; }
  bool Enabled() const override { return enabled; }
  void SetEnabled(bool value) override { enabled = value; }
  void SetShown(bool value) override { shown = value; }

  std::vector<std::string> items;
  std::string text;
  bool enabled = true;
  bool shown = true;
};

class ScriptedDatabaseView
    : public ScriptedView<dialogs::DatabaseView, ScriptedDatabaseView, dialogs::dlgDatabase> {
 public:
  using ScriptedView::ScriptedView;
  dialogs::ComboBoxView& Servers() override { return servers; }
  dialogs::ComboBoxView& Applications() override { return applications; }
  dialogs::ComboBoxView& Databases() override { return databases; }
  void SetApplicationLabel(const std::string& caption) override { application_label = caption; }
  void SetDatabaseLabelShown(bool shown) override { database_label_shown = shown; }
  std::string FileName() const override { return file_name; }
  void SetFileName(const std::string& path) override { file_name = path; }
  void SetFileBoxShown(bool shown) override { file_box_shown = shown; }
  bool FileBoxShown() const override { return file_box_shown; }
  void FocusFileName() override { file_name_focused = true; }
  void SetListHint(const std::string& text) override { hint = text; }
  bool OkEnabled() const override { return ok_enabled; }
  void SetOkEnabled(bool enabled) override { ok_enabled = enabled; }
  std::optional<std::string> ChooseFile(const dialogs::FileChoice& choice) override {
    // Recorded before an answer is looked for, so a test can inspect the request even when none is
    // left.
    file_choices.push_back(choice);
    if (file_answers.empty()) {
      ADD_FAILURE() << "the file dialog came up with no answer left";
      // Answers as Cancel would, so the dialog's code can go on after the failure.
      return std::nullopt;
    }
    const std::optional<std::string> answer = file_answers.front();
    file_answers.pop_front();
    return answer;
  }

  // The user picks an entry of a list (or types it) and the dialog hears of it.
  void PickServer(const std::string& server) {
    // The text goes in before the handler is called, so that the new entry is there for the
    // handler to read.
    servers.text = server;
    dialog.cboServers_Click();
  }
  void PickApplication(const std::string& application) {
    applications.text = application;
    dialog.cboApps_Click();
  }
  void PickDatabase(const std::string& server, const std::string& application,
                    const std::string& database) {
    // Clear on a list wipes its text, so each entry goes in only after the handlers of the ones
    // above it have run. The database entry calls no handler.
    PickServer(server);
    PickApplication(application);
    databases.text = database;
  }

  ScriptedComboBox servers;
  ScriptedComboBox applications;
  ScriptedComboBox databases;
  std::string application_label;
  bool database_label_shown = true;
  std::string file_name;
  bool file_box_shown = true;
  bool file_name_focused = false;
  std::string hint;
  bool ok_enabled = true;
  std::vector<dialogs::FileChoice> file_choices;
  // The file dialog's answers, in order; nothing stands for Cancel.
  std::deque<std::optional<std::string>> file_answers;
};

// Makes the scripted views and keeps their scripts, so that a test can write
// a dialog's steps before the dialog is first used.
class ScriptedViews : public dialogs::DialogViews {
 public:
  std::unique_ptr<dialogs::LoginView> MakeLoginView(dialogs::dlgLogin& dialog) override {
    return Make(dialog, login_steps, login);
  }
  std::unique_ptr<dialogs::PasswordView> MakePasswordView(dialogs::dlgConfirmPwd& dialog) override {
    return Make(dialog, password_steps, password);
  }
  std::unique_ptr<dialogs::CompareView> MakeCompareView(dialogs::dlgCompare& dialog) override {
    return Make(dialog, compare_steps, compare);
  }
  std::unique_ptr<dialogs::DatabaseView> MakeDatabaseView(dialogs::dlgDatabase& dialog) override {
    return Make(dialog, database_steps, database);
  }

  // The next step of a dialog, after those written before.
  void Then(ScriptedLoginView::Step step) { login_steps.push_back(std::move(step)); }
  // The step's parameter type picks the overload and with it the queue: a lambda that takes
  // ScriptedPasswordView& converts to no other Step.
  void Then(ScriptedPasswordView::Step step) { password_steps.push_back(std::move(step)); }
  void Then(ScriptedCompareView::Step step) { compare_steps.push_back(std::move(step)); }
  void Then(ScriptedDatabaseView::Step step) { database_steps.push_back(std::move(step)); }

  // Every step was played.
  bool ScriptsPlayed() const {
    // Steps left over mean that a dialog came up fewer times than the test expected; one time too
    // many already fails in ShowModal.
    return login_steps.empty() && password_steps.empty() && compare_steps.empty() &&
           database_steps.empty();
  }

  // These may be filled before any view exists, since a view only refers to its queue.
  std::deque<ScriptedLoginView::Step> login_steps;
  std::deque<ScriptedPasswordView::Step> password_steps;
  std::deque<ScriptedCompareView::Step> compare_steps;
  std::deque<ScriptedDatabaseView::Step> database_steps;
  // The views while they exist.
  ScriptedLoginView* login = nullptr;
  ScriptedPasswordView* password = nullptr;
  ScriptedCompareView* compare = nullptr;
  ScriptedDatabaseView* database = nullptr;

 private:
  template <typename View, typename Dialog>
  static std::unique_ptr<View> Make(Dialog& dialog, std::deque<typename View::Step>& steps,
                                    View*& slot) {
    auto view = std::make_unique<View>(dialog, steps, slot);
    // The slot holds one view at a time and is null before the view is made and after it is
    // destroyed, so a test may use it only in between.
    slot = view.get();
    return view;
  }
};

// Steps every dialog knows.
template <typename View>
typename View::Step PressOk() {
  // View cannot be worked out from the empty argument list, so callers have to name it, for
  // example ScriptedLoginView.
  return [](View& view) { view.dialog.cmdOK_Click(); };
}
template <typename View>
typename View::Step PressCancel() {
  return [](View& view) { view.dialog.cmdCancel_Click(); };
}
template <typename View>
typename View::Step CloseFromTitleBar() {
  return [](View& view) {
    // The dialog must both agree to the close and hide its view, since ShowModal reports a view
    // still shown after the step.
    EXPECT_TRUE(view.dialog.Form_QueryUnload(dialogs::UnloadMode::kUserClose));
  };
}

inline ScriptedLoginView::Step EnterLogin(const std::string& user, const std::string& password) {
  // The strings are copied into the step, which runs only when the dialog comes up, when the
  // arguments may be long gone.
  return [user, password](ScriptedLoginView& view) {
    view.user_name = user;
    view.password = password;
    view.dialog.cmdOK_Click();
  };
}

inline ScriptedPasswordView::Step EnterNewPassword(const std::string& first,
                                                   const std::string& second) {
  return [first, second](ScriptedPasswordView& view) {
    view.password1 = first;
    view.password2 = second;
    view.dialog.cmdOK_Click();
  };
}

// A choice in the database dialog: an outline file, or a server's database.
inline ScriptedDatabaseView::Step ChooseFile(const std::string& path) {
  return [path](ScriptedDatabaseView& view) {
    // The path goes straight into the box and not through the view's own ChooseFile, which would
    // need an answer in file_answers.
    view.PickServer(dialogs::kClientEntry);
    view.file_name = path;
    view.dialog.cmdOK_Click();
  };
}

inline ScriptedDatabaseView::Step ChooseDatabase(const std::string& server,
                                                 const std::string& application,
                                                 const std::string& database) {
  return [=](ScriptedDatabaseView& view) {
    view.PickDatabase(server, application, database);
    // The handler is called whatever ok_enabled says, so a test that cares about the button's
    // state has to check it itself.
    view.dialog.cmdOK_Click();
  };
}
