// What a run is started with and works with besides its state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sheet/spreadsheet.h"
#include "src/common/run_progress.h"
#include "src/driver/command_line.h"
#include "src/driver/session_holder.h"
#include "src/driver/temporary_outlines.h"

namespace driver {

struct RunState;
class InteractiveAcquisition;
class ReportDesktop;

// Two outline files opened where they lie, each named in messages as given
// (git's driver mode: "a/plan.otl" for a file that git wrote elsewhere).
struct GivenOutlineFiles {
  std::string original_spec;
  std::string original_file;
  std::string modified_spec;
  std::string modified_file;
};

struct Invocation {
  // The command line as the program read it; null for the interactive mode,
  // which an empty command line selects.
  const ParsedCommandLine* command_line = nullptr;
  // OUTLINE_DELTA_PASSWORD: the password when the command line gives no -p.
  std::optional<std::string> environment_password;
  // In place of the command line's outlines, when not null.
  const GivenOutlineFiles* outline_files = nullptr;
};

struct RunServices {
  SessionHolder& session;
  TemporaryOutlines& temporary_files;
  // Null where no dialogs are available: an empty command line then acquires
  // nothing.
  InteractiveAcquisition* interactive = nullptr;
  // Null without a display: the spreadsheet application has no window, and
  // the comparison runs on the calling thread.
  ReportDesktop* desktop = nullptr;
};

// The interactive mode's part of the run, given by the dialogs.
class InteractiveAcquisition {
 public:
  virtual ~InteractiveAcquisition() = default;
  // Lets the user choose both outlines and fetches the server outlines into
  // their temporary files; false when the user cancels.
  virtual bool AcquireOutlines(RunState& run, RunServices& services) = 0;
  // Closes the compare, password, database and login dialogs, in this order.
  virtual void CloseDialogs() = 0;
};

// The desktop under an interactive run's report: the spreadsheet
// application's window, and the progress it shows while the outlines are
// compared.
class ReportDesktop {
 public:
  virtual ~ReportDesktop() = default;
  // The window of the spreadsheet application that the run starts.
  virtual std::unique_ptr<sheet::ApplicationWindow> MakeSpreadsheetWindow() = 0;
  // Runs `comparison` on a thread of its own while the user-interface thread
  // shows `progress` and stays responsive; returns when it has ended,
  // throwing what it threw. The user may ask it to stop there, through
  // `progress`.
  virtual void RunShowingProgress(common::RunProgress& progress,
                                  const std::function<void()>& comparison) = 0;
  // Asked at each try while another run holds the temporary outlines: the
  // first call shows that the run waits, with Cancel; false once the user
  // cancelled. EndLockWait takes the wait off the screen.
  virtual bool KeepWaitingForTheLock() { return true; }
  virtual void EndLockWait() {}
};

// What the dialogs give an interactive run: the login dialog, which is the
// process's session holder, the acquisition and, on a display, the desktop
// under the report.
class InteractiveMode {
 public:
  virtual ~InteractiveMode() = default;
  virtual SessionHolder& Session() = 0;
  virtual InteractiveAcquisition& Acquisition() = 0;
  virtual ReportDesktop* Desktop() { return nullptr; }
};

}  // namespace driver
