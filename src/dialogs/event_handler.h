// How the views run the dialogs' event handlers.
#pragma once

#include <functional>

namespace dialogs {

// Runs one event handler. An error that escapes it ends that handler only:
// the user is told in a message box and the dialog stays, as it was left.
void RunEventHandler(const std::function<void()>& handler);

}  // namespace dialogs
