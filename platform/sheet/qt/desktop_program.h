// Whether the desktop has a program for a saved report: the desktop's opener
// starts in the background and says nothing when it finds none, so the
// report window asks the desktop's file types first.
#pragma once

namespace sheet {

// False only when the desktop's type database (xdg-mime) answers that no
// program opens .xlsx files; true when it names one or cannot be asked.
bool DesktopOpensWorkbooks();

}  // namespace sheet
