#include "src/driver/interactive_run.h"

#include <cctype>
#include <string>

#include "platform/desktop/product_identity.h"
#include "src/common/messages.h"
#include "src/common/screen.h"
#include "src/driver/batch_outcome.h"
#include "src/driver/main_sequence.h"
#include "src/driver/run_state.h"

namespace driver {
namespace {

// The failure line as a sentence.
std::string Sentence(std::string line) {
  if (!line.empty()) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  return line;
}

// The report window, which holds no finished report, goes before the user
// is told why.
void TellWhyThereIsNoReport(RunState& run) {
  if (run.SpreadsheetApp && !run.SpreadsheetApp->HasQuit()) run.SpreadsheetApp->Quit();
  std::string title;
  common::ShowMessage(Sentence(run.failure_message), common::kStyleOkError, title, false);
}

}  // namespace

int RunInteractive(InteractiveMode& interactive, std::ostream& err) {
  for (;;) {
    RunState run;
    TemporaryOutlines temporary_files;
    if (ReportDesktop* desktop = interactive.Desktop()) {
      temporary_files.WhileLockWaits([desktop] { return desktop->KeepWaitingForTheLock(); },
                                     [desktop] { desktop->EndLockWait(); });
    }
    RunServices services{interactive.Session(), temporary_files, &interactive.Acquisition(),
                         interactive.Desktop()};
    Main(run, Invocation{}, services);
    if (run.progress.StopRequested()) {
      // The user stopped the comparison: nothing is saved, and nothing is
      // left open.
      if (run.SpreadsheetApp && !run.SpreadsheetApp->HasQuit()) run.SpreadsheetApp->Quit();
      return kExitReportSaved;
    }
    if (run.failure_message.empty()) {
      // The spreadsheet application lives in this process: the report stays
      // open until the user closes it.
      if (run.SpreadsheetApp) run.SpreadsheetApp->Window().WaitUntilClosed();
      return kExitReportSaved;
    }
    err << desktop::kExecutableName << ": " << run.failure_message << "\n";
    // A failed acquisition has told the user already, in the dialogs.
    if (run.Interactive) TellWhyThereIsNoReport(run);
    if (!run.chooses_again) return kExitRunFailed;
  }
}

}  // namespace driver
