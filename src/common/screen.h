// Where the shared helpers reach the screen: beeps, the mouse pointer, message
// boxes and the compare dialog's status line. Batch runs have no display, so
// the default screen shows nothing and answers every message box with Cancel;
// the dialogs put a screen of their own in its place.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Mouse pointers.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

// Message box styles (Retry and Cancel buttons, with a warning or error icon;
// an OK button with an error icon; Yes and No with a warning icon, No the
// default) and the answers they give. A style is the sum of its buttons (0
// OK, 4 Yes and No, 5 Retry and Cancel), its icon (16 error, 48 warning) and
// 256 when the second button is the default.
inline constexpr int32_t kStyleRetryCancelWarning = 53;
inline constexpr int32_t kStyleRetryCancelError = 21;
inline constexpr int32_t kStyleOkError = 16;
inline constexpr int32_t kStyleYesNoWarning = 308;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class Screen {
 public:
  virtual ~Screen() = default;
  virtual void Beep() {}
  // One pass of the toolkit's event processing.
  virtual void ProcessPendingEvents() {}
  virtual void ShowPointer(int /*pointer*/) {}
  // Modal; returns the button pressed.
  virtual int ShowMessageBox(const std::string& /*prompt*/, int32_t /*style*/,
                             const std::string& /*title*/) {
    return kAnswerCancel;
  }
  // The status line exists only while the compare dialog is shown.
  virtual bool HasStatusLine() { return false; }
  virtual void SetStatusText(const std::string& /*text*/) {}
  // Stops the timer that empties the status line and starts it again.
  virtual void RestartStatusClearTimer(int /*milliseconds*/) {}
};

// The screen in use: the display-less default until SetScreen names another.
Screen& CurrentScreen();
// The caller keeps ownership; null brings the default back.
void SetScreen(Screen* screen);

}  // namespace common
