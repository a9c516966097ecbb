#include "src/driver/interactive_run.h"

#include "platform/desktop/product_identity.h"
#include "src/driver/batch_outcome.h"
#include "src/driver/main_sequence.h"

namespace driver {

int RunInteractive(InteractiveMode& interactive, std::ostream& err) {
  RunState run;
  TemporaryOutlines temporary_files;
  RunServices services{interactive.Session(), temporary_files, &interactive.Acquisition()};
  Main(run, Invocation{}, services);
  if (run.FailureMessage.empty()) return kExitReportSaved;
  err << desktop::kExecutableName << ": " << run.FailureMessage << "\n";
  return kExitRunFailed;
}

}  // namespace driver
