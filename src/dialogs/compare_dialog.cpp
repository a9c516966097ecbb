/*
 * Lets the user choose the two outlines of a comparison and hands the choices to the caller. A
 * click on a side's button passes that side's slots to the database dialog, which changes them
 * only on OK; the slots are then turned into two display lines and the OK rule is applied again. A
 * non-empty server line is what marks a side as chosen, for enabling OK and for the same-outline
 * question alike, so this display text is also state. Choices outlast a showing, and
 * GetOutlineInfo reads them as they stand, confirmed or not.
 */
#include "src/dialogs/compare_dialog.h"

#include <filesystem>

#include "src/common/messages.h"
#include "src/common/numbered_error.h"
#include "src/common/pointer_stack.h"
#include "src/dialogs/database_dialog.h"

namespace dialogs {
namespace {

constexpr const char* kSideNames[] = {"Original", "Modified"};

bool SameFile(const std::string& first, const std::string& second) {
  std::error_code error;
  // A path that cannot be examined makes this false instead of throwing; the spelling then
  // decides, so "a/./b.otl" and "a/b.otl" still match.
  return std::filesystem::equivalent(first, second, error) ||
         std::filesystem::path(first).lexically_normal() ==
             std::filesystem::path(second).lexically_normal();
}

}  // namespace

// Resets the lines but leaves the context and names in the slots; with both server lines empty, OK
// ends up disabled.
void dlgCompare::Form_Initialize() {
  for (int32_t side : {kOriginalSide, kModifiedSide}) {
    sides_[side].app_db_line = std::string("Choose ") + kSideNames[side];
    sides_[side].server_line.clear();
    View().SetLocationLines(side, sides_[side].app_db_line, sides_[side].server_line);
  }
  ApplyOkRule();
}

bool dlgCompare::SelectOutlines(const std::string& Title) {
  CompareView& view = View();
  view.SetCaption(Title);
  ApplyOkRule();
  // Shown again after a failure, with both choices kept: only a new OK counts.
  confirmed_ = false;
  ShowModally();
  return confirmed_;
}

void dlgCompare::GetOutlineInfo(int32_t Source, OlapHandle& hContext, std::string& Server,
                                std::string& App, std::string& Db) const {
  // Checked first because indexing the array does no range check of its own.
  if (Source != kOriginalSide && Source != kModifiedSide) {
    throw common::NumberedError(kSubscriptOutOfRangeErrorNumber, "Subscript out of range");
  }
  const Side& side = sides_[Source];
  hContext = side.SideCtx;
  Server = side.SideServer;
  App = side.SideApp;
  Db = side.SideDb;
}

void dlgCompare::cmdOK_Click() {
  if (const std::optional<std::string> outline = SameOutline()) {
    std::string title;
    const std::string question = "The original and the modified outline are the same: " + *outline +
                                 "\n\nCompare the outline with itself?";
    if (common::ShowMessage(question, common::kStyleYesNoWarning, title, false) !=
        common::kAnswerYes) {
      return;
    }
  }
  ModalDialog::cmdOK_Click();
}

std::optional<std::string> dlgCompare::SameOutline() const {
  const Side& original = sides_[kOriginalSide];
  const Side& modified = sides_[kModifiedSide];
  if (original.server_line.empty() || modified.server_line.empty()) return std::nullopt;
  // An empty server alone is not enough: a file has neither server nor application, and its path
  // sits in SideDb.
  const bool original_file = original.SideServer.empty() && original.SideApp.empty();
  const bool modified_file = modified.SideServer.empty() && modified.SideApp.empty();
  if (original_file != modified_file) return std::nullopt;
  if (original_file) {
    if (!SameFile(original.SideDb, modified.SideDb)) return std::nullopt;
    return original.SideDb;
  }
  // Names are compared exactly, so a difference in letter case makes two outlines. A match gives a
  // text such as "srv:Sample.Basic".
  if (original.SideServer != modified.SideServer || original.SideApp != modified.SideApp ||
      original.SideDb != modified.SideDb) {
    return std::nullopt;
  }
  return original.SideServer + ":" + original.SideApp + "." + original.SideDb;
}

void dlgCompare::cmdOriginal_Click() {
  const common::ScopedPointer hourglass(common::kPointerHourglass);
  SelectSide(kOriginalSide, "Select Original Database/Outline");
}

void dlgCompare::cmdModified_Click() {
  SelectSide(kModifiedSide, "Select Modified Database/Outline");
}

void dlgCompare::SelectSide(int32_t side, const char* title) {
  Side& slots = sides_[side];
  std::string caption = title;
  if (database_.SelectDatabase(slots.SideCtx, slots.SideServer, slots.SideApp, slots.SideDb,
                               caption)) {
    ShowLocation(side);
  }
  ApplyOkRule();
}

void dlgCompare::ShowLocation(int32_t side) {
  Side& slots = sides_[side];
  // The application is tested first, since SideDb is filled for both kinds: "Sample" and "Basic"
  // show as "Sample:Basic", a path alone as a client outline.
  if (!slots.SideApp.empty()) {
    slots.app_db_line = slots.SideApp + ":" + slots.SideDb;
    slots.server_line = "On: " + slots.SideServer;
  } else if (!slots.SideDb.empty()) {
    slots.app_db_line = "Client Outline";
    slots.server_line = "Path: " + slots.SideDb;
  } else {
    // A server chosen without application or database: the slots hold it,
    // the lines keep what they showed.
    return;
  }
  View().SetLocationLines(side, slots.app_db_line, slots.server_line);
}

void dlgCompare::ApplyOkRule() {
  const bool both_chosen =
      !sides_[kOriginalSide].server_line.empty() && !sides_[kModifiedSide].server_line.empty();
  View().SetOkEnabled(both_chosen);
  // Comes after enabling, as a disabled button cannot take the focus.
  if (both_chosen) View().FocusOk();
}

void dlgCompare::tmrMain_Timer() {
  View().SetStatusText("");
  // Without the stop the timer would keep firing and could wipe a later message early.
  View().StopStatusTimer();
}

void dlgCompare::SetStatusText(const std::string& text) {
  View().SetStatusText(text);
}

void dlgCompare::RestartStatusTimer(int milliseconds) {
  View().RestartStatusTimer(milliseconds);
}

}  // namespace dialogs
