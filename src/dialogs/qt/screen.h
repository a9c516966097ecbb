// The desktop under the dialogs: the beep, the busy cursor, the modal message
// boxes and the processing of pending events, as Qt gives them.
#pragma once

#include "src/common/screen.h"

namespace dialogs {

class QtScreen : public common::Screen {
 public:
  ~QtScreen() override;
  void Beep() override;
  void ProcessPendingEvents() override;
  // The busy cursor for the hourglass, the widgets' own for any other.
  void ShowPointer(int pointer) override;
  // Retry and Cancel (style 5), Yes and No (4) or OK (0), with an error
  // (16) or warning (48) icon, the second button the default with 256;
  // returns 4 for Retry, 2 for Cancel, 6 for Yes, 7 for No, 1 for OK.
  int ShowMessageBox(const std::string& prompt, int32_t style, const std::string& title) override;

 private:
  bool busy_ = false;
};

}  // namespace dialogs
