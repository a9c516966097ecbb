// What a run is started with and works with besides its state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/driver/session_holder.h"
#include "src/driver/temporary_outlines.h"

namespace run {
struct RunState;
}  // namespace run

namespace driver {

class InteractiveAcquisition;

struct Invocation {
  // The program's arguments (without its name); none selects the interactive
  // mode.
  std::vector<std::string> arguments;
  // OUTLINE_DELTA_PASSWORD: the password when the command line gives no -p.
  std::optional<std::string> environment_password;
};

struct RunServices {
  SessionHolder& session;
  TemporaryOutlines& temporary_files;
  // Null where no dialogs are available: an empty command line then acquires
  // nothing.
  InteractiveAcquisition* interactive = nullptr;
};

// The interactive mode's part of the run, given by the dialogs.
class InteractiveAcquisition {
 public:
  virtual ~InteractiveAcquisition() = default;
  // Lets the user choose both outlines and fetches the server outlines into
  // their temporary files; false when the user cancels.
  virtual bool AcquireOutlines(run::RunState& run, RunServices& services) = 0;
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
