// The entry point of outline-delta, the batch program: an empty command line
// replaces it with the interactive program.
#include <iostream>
#include <memory>

#include "app/program_main.h"
#include "src/driver/interactive_program.h"

int main(int argc, char** argv) {
  return ProgramMain(argc, argv, [](int&, char** arguments) {
    driver::ExecInteractiveProgram(arguments, OUTLINE_DELTA_INTERACTIVE_FOLDER, std::cerr);
    return std::unique_ptr<driver::InteractiveMode>();
  });
}
