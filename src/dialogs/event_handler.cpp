/*
 * Runs a dialog's event handler behind a catch-all, so that an exception becomes a message box
 * instead of unwinding into the toolkit's event loop.
 */
#include "src/dialogs/event_handler.h"

#include <exception>
#include <string>

#include "src/common/messages.h"
#include "src/common/screen.h"

namespace dialogs {

void RunEventHandler(const std::function<void()>& handler) {
  std::string message;
  try {
    handler();
    return;
  } catch (const std::exception& error) {
    // Copied, because the box opens after the catch block has ended and the exception is gone.
    message = error.what();
  } catch (...) {
    message = "Unexpected error.";
  }
  std::string title;
  common::ShowMessage(message, common::kStyleOkError, title, false);
}

}  // namespace dialogs
