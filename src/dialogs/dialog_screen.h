// The screen while the dialogs run: the desktop's beeps, pointer, message
// boxes and event processing, and the Compare Outlines dialog's status line
// for as long as that dialog is on screen.
#pragma once

#include "src/common/screen.h"
#include "src/dialogs/compare_dialog.h"

namespace dialogs {

class DialogScreen : public common::Screen {
 public:
  DialogScreen(common::Screen& desktop, dlgCompare& compare)
      : desktop_(desktop), compare_(compare) {}

  void Beep() override { desktop_.Beep(); }
  void ProcessPendingEvents() override { desktop_.ProcessPendingEvents(); }
  void ShowPointer(int pointer) override { desktop_.ShowPointer(pointer); }
  int ShowMessageBox(const std::string& prompt, int32_t style, const std::string& title) override {
    return desktop_.ShowMessageBox(prompt, style, title);
  }
  bool HasStatusLine() override { return compare_.StatusLineShown(); }
  void SetStatusText(const std::string& text) override { compare_.SetStatusText(text); }
  void RestartStatusClearTimer(int milliseconds) override {
    compare_.RestartStatusTimer(milliseconds);
  }

 private:
  common::Screen& desktop_;
  dlgCompare& compare_;
};

}  // namespace dialogs
