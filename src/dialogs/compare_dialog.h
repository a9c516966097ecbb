// The Compare Outlines dialog, the main window of an interactive run: one
// button per side opens the database dialog, two lines beside it tell where
// that side's outline comes from, and OK is offered once both sides are
// chosen. Its status bar shows short messages, cleared again five seconds
// after the last one that asks for it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/olap/olap_api.h"
#include "src/dialogs/dialog_views.h"
#include "src/dialogs/modal_view.h"

namespace dialogs {

class CompareView : public ModalView {
 public:
  // The two location lines of a side (0 original, 1 modified).
  virtual void SetLocationLines(int side, const std::string& first, const std::string& second) = 0;
  virtual void SetOkEnabled(bool enabled) = 0;
  // Enter then compares, whichever button had the focus.
  virtual void FocusOk() = 0;
  // The "Status" panel of the status bar.
  virtual void SetStatusText(const std::string& text) = 0;
  // tmrMain: stopped and started again with the interval, or stopped.
  virtual void RestartStatusTimer(int milliseconds) = 0;
  virtual void StopStatusTimer() = 0;
};

inline constexpr int32_t kOriginalSide = 0;
inline constexpr int32_t kModifiedSide = 1;
// The error of a side index other than 0 and 1.
inline constexpr int kSubscriptOutOfRangeErrorNumber = 9;

class dlgDatabase;

class dlgCompare : public ModalDialog<dlgCompare, CompareView, &DialogViews::MakeCompareView> {
 public:
  dlgCompare(DialogViews& views, dlgDatabase& database) : ModalDialog(views), database_(database) {}

  // Shows the dialog modally with the caption; true when the user left it
  // with OK.
  bool SelectOutlines(const std::string& Title);
  // The choice of side `Source` (0 or 1; any other throws
  // common::NumberedError 9): the context, server, application and database,
  // or for an outline file an empty server and application and the file's
  // path as the database.
  void GetOutlineInfo(int32_t Source, OlapHandle& hContext, std::string& Server, std::string& App,
                      std::string& Db) const;

  void Form_Initialize();
  // Asks first when both sides name the same outline; No leaves the dialog
  // on screen.
  void cmdOK_Click();
  void cmdOriginal_Click();
  void cmdModified_Click();
  void tmrMain_Timer();

  // The status line, there only while the dialog is on screen.
  bool StatusLineShown() { return Loaded() && View().Shown(); }
  void SetStatusText(const std::string& text);
  void RestartStatusTimer(int milliseconds);

 private:
  struct Side {
    OlapHandle SideCtx = 0;
    std::string SideServer;
    std::string SideApp;
    std::string SideDb;
    // lblAppDb1/lblServer1, lblAppDb2/lblServer2.
    std::string app_db_line;
    std::string server_line;
  };

  void SelectSide(int32_t side, const char* title);
  void ShowLocation(int32_t side);
  void ApplyOkRule();
  // The outline both sides name, or nothing when they differ.
  std::optional<std::string> SameOutline() const;

  dlgDatabase& database_;
  std::array<Side, 2> sides_;
};

}  // namespace dialogs
