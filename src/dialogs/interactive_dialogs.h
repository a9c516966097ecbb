// The interactive mode of a run: the Compare Outlines dialog lets the user
// choose both outlines, then each server outline is fetched into its
// temporary file.
#pragma once

#include "src/common/screen.h"
#include "src/dialogs/dialog_screen.h"
#include "src/dialogs/dialog_set.h"
#include "src/driver/run_services.h"
#include "src/driver/run_state.h"

namespace dialogs {

class InteractiveDialogs : public driver::InteractiveMode, private driver::InteractiveAcquisition {
 public:
  // The dialogs' screen, made of the desktop's and the compare dialog's
  // status line, is the current screen while this object lives.
  InteractiveDialogs(DialogViews& views, common::Screen& desktop,
                     dlgLogin::Clock clock = dlgLogin::SystemTime);
  ~InteractiveDialogs() override;
  InteractiveDialogs(const InteractiveDialogs&) = delete;
  InteractiveDialogs& operator=(const InteractiveDialogs&) = delete;

  driver::SessionHolder& Session() override { return dialogs_.login; }
  driver::InteractiveAcquisition& Acquisition() override { return *this; }
  DialogSet& Dialogs() { return dialogs_; }

 private:
  // False when the user cancels. When an outline cannot be obtained the
  // user is told which side failed and why, and Compare Outlines comes back
  // with both choices and the login kept, so that a stale or wrong outline
  // is never compared.
  bool AcquireOutlines(driver::RunState& run, driver::RunServices& services) override;
  // Fetches what the compare dialog holds; false when the user was told why
  // it cannot be compared.
  bool ObtainChosenOutlines(driver::RunState& run, driver::RunServices& services);
  void CloseDialogs() override { dialogs_.Unload(); }

  DialogSet dialogs_;
  DialogScreen screen_;
};

}  // namespace dialogs
