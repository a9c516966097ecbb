// The entry point of the interactive program, which the batch program
// starts in its place for an empty command line: the same program, with the
// dialogs and the report window on the display.
#include "app/program_main.h"
#include "src/dialogs/qt/interactive_mode.h"

int main(int argc, char** argv) {
  return ProgramMain(argc, argv, dialogs::StartInteractiveMode);
}
