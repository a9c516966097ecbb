#include "src/driver/interactive_run.h"

#include "platform/desktop/product_identity.h"
#include "src/driver/batch_outcome.h"
#include "src/driver/main_sequence.h"
#include "src/run/run_state.h"

namespace driver {

int RunInteractive(InteractiveMode& interactive, std::ostream& err) {
  run::RunState run;
  TemporaryOutlines temporary_files;
  RunServices services{interactive.Session(), temporary_files, &interactive.Acquisition()};
  Main(run, Invocation{}, services);
  if (run.failure_message.empty()) return kExitReportSaved;
  err << desktop::kExecutableName << ": " << run.failure_message << "\n";
  return kExitRunFailed;
}

}  // namespace driver
