// What every dialog's view offers its dialog: modal display, hiding, and the
// caption. The dialogs hold their state and logic; a view only shows it, so
// that the logic runs the same under a scripted view as under the toolkit's.
#pragma once

#include <string>

namespace dialogs {

// Why a dialog is asked to close.
enum class UnloadMode {
  kUserClose,  // the window's close box or window menu
  kOther,      // the program ends
};

class ModalView {
 public:
  virtual ~ModalView() = default;
  // Returns once the view is hidden again.
  virtual void ShowModal() = 0;
  virtual void Hide() = 0;
  virtual bool Shown() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
};

// Shows the view modally under the default pointer.
void ShowModally(ModalView& view);
// Hides the view and lets pending window events run once, as the buttons and
// the close box of every dialog do.
void HideAndLetEventsRun(ModalView& view);

// The close box of every dialog hides it instead of unloading it, so that it
// counts as Cancel; the program's own closing goes ahead. Returns whether the
// closing is cancelled.
bool HideOnUserClose(ModalView& view, UnloadMode mode);

}  // namespace dialogs
