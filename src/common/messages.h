// The message box and the compare dialog's status line, as the login uses
// them to report failures to the user.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Shows a modal message box under the default pointer and returns the button
// pressed. An empty title becomes the product name, also in the caller's
// variable.
int ShowMessage(const std::string& prompt, int32_t style, std::string& title, bool beep);

// Shows the text on the compare dialog's status line; with auto_clear the line
// empties itself five seconds after the last such call. Does nothing at all,
// beep included, while there is no status line.
void ShowStatus(const std::string& text, bool auto_clear, bool beep);

}  // namespace common
