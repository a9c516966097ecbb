#include "src/dialogs/compare_dialog.h"

#include "src/common/numbered_error.h"
#include "src/common/pointer_stack.h"
#include "src/dialogs/database_dialog.h"

namespace dialogs {
namespace {

constexpr const char* kSideNames[] = {"Original", "Modified"};

}  // namespace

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
  // Shown again after a failure, with both choices kept: only a new OK counts.
  confirmed_ = false;
  ShowModally();
  return confirmed_;
}

void dlgCompare::GetOutlineInfo(int32_t Source, OlapHandle& hContext, std::string& Server,
                                std::string& App, std::string& Db) const {
  if (Source != kOriginalSide && Source != kModifiedSide) {
    throw common::NumberedError(kSubscriptOutOfRangeErrorNumber, "Subscript out of range");
  }
  const Side& side = sides_[Source];
  hContext = side.SideCtx;
  Server = side.SideServer;
  App = side.SideApp;
  Db = side.SideDb;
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
  View().SetOkEnabled(!sides_[kOriginalSide].server_line.empty() &&
                      !sides_[kModifiedSide].server_line.empty());
}

void dlgCompare::tmrMain_Timer() {
  View().SetStatusText("");
  View().StopStatusTimer();
}

void dlgCompare::SetStatusText(const std::string& text) {
  View().SetStatusText(text);
}

void dlgCompare::RestartStatusTimer(int milliseconds) {
  View().RestartStatusTimer(milliseconds);
}

}  // namespace dialogs
