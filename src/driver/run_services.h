// What a run is started with and works with besides its state.
#pragma once

#include <optional>
#include <string>

#include "src/driver/session_holder.h"
#include "src/driver/temporary_outlines.h"

namespace driver {

struct RunState;
class InteractiveAcquisition;

struct Invocation {
  // The arguments joined with single blanks; empty selects the interactive mode.
  std::string CommandLine;
  // OUTLINE_DELTA_PASSWORD: the password when the command line gives no -p.
  std::optional<std::string> EnvironmentPassword;
};

struct RunServices {
  SessionHolder& Session;
  TemporaryOutlines& TemporaryFiles;
  // Null where no dialogs are available: an empty command line then acquires
  // nothing.
  InteractiveAcquisition* Interactive = nullptr;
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

// What the dialogs give an interactive run: the login dialog, which is the
// process's session holder, and the acquisition.
class InteractiveMode {
 public:
  virtual ~InteractiveMode() = default;
  virtual SessionHolder& Session() = 0;
  virtual InteractiveAcquisition& Acquisition() = 0;
};

}  // namespace driver
