// What every dialog has alike: a view that shows it modally, made on the
// dialog's first use, and the OK and Cancel buttons and the close box, each
// of which hides the view and lets pending window events run. The dialogs
// hold their state and logic; a view only shows it, so that the logic runs
// the same under a scripted view as under the toolkit's.
#pragma once

#include <memory>
#include <string>

#include "src/common/pointer_stack.h"
#include "src/common/screen.h"
#include "src/dialogs/dialog_views.h"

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

// `Make` is the DialogViews call that makes the dialog's view.
template <typename Dialog, typename ViewType,
          std::unique_ptr<ViewType> (DialogViews::*Make)(Dialog&)>
class ModalDialog {
 public:
  void cmdOK_Click() {
    confirmed_ = true;
    HideAndLetEventsRun();
  }
  void cmdCancel_Click() { HideAndLetEventsRun(); }
  // The close box hides the dialog instead of unloading it, so that it
  // counts as Cancel; the program's own closing goes ahead. Returns whether
  // the closing is cancelled.
  bool Form_QueryUnload(UnloadMode mode) {
    if (mode != UnloadMode::kUserClose) return false;
    HideAndLetEventsRun();
    return true;
  }
  void Unload() { view_.reset(); }

 protected:
  explicit ModalDialog(DialogViews& views) : views_(views) {}
  ~ModalDialog() = default;

  // The view, made on first use; a dialog with a Form_Initialize runs it then.
  ViewType& View() {
    if (!view_) {
      view_ = (views_.*Make)(static_cast<Dialog&>(*this));
      if constexpr (requires(Dialog & dialog) { dialog.Form_Initialize(); }) {
        static_cast<Dialog&>(*this).Form_Initialize();
      }
    }
    return *view_;
  }
  bool Loaded() const { return view_ != nullptr; }

  // Shows the view modally under the default pointer.
  void ShowModally() {
    const common::ScopedPointer default_pointer(common::kPointerDefault);
    View().ShowModal();
  }

  // Set by OK; the dialog clears it before it shows the view.
  bool confirmed_ = false;

 private:
  void HideAndLetEventsRun() {
    View().Hide();
    common::CurrentScreen().ProcessPendingEvents();
  }

  DialogViews& views_;
  std::unique_ptr<ViewType> view_;
};

}  // namespace dialogs
