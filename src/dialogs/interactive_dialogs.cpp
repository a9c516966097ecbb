#include "src/dialogs/interactive_dialogs.h"

#include <array>
#include <exception>
#include <optional>
#include <string>

#include "platform/desktop/private_folder.h"
#include "src/common/messages.h"
#include "src/common/placeholder_format.h"
#include "src/driver/api_failure.h"
#include "src/driver/outline_spec.h"
#include "src/driver/temporary_outlines.h"

namespace dialogs {
namespace {

constexpr int16_t kNoLock = 0;

// One side as the compare dialog holds it.
struct ChosenOutline {
  OlapHandle context = 0;
  std::string server;
  std::string app;
  std::string db;
};

// Where one side's outline goes in the run.
struct RunSide {
  const char* name;
  driver::OutlineSide side;
  std::string& spec;
  std::string& file;
};

// An outline file is chosen with the entry "Client", which leaves the server
// and the application empty. Without the ending ".otl" it would be taken for
// a database of a server without a name; it is refused instead.
std::optional<std::string> RefuseChosenFile(const ChosenOutline& chosen, const RunSide& side) {
  if (!chosen.server.empty() || !chosen.app.empty() || driver::IsFileSpec(chosen.db)) {
    return std::nullopt;
  }
  if (chosen.db.empty()) return std::string("No file was chosen as the ") + side.name + " outline.";
  return "The " + std::string(side.name) + " outline " + chosen.db +
         " is not an outline file (*.otl).";
}

// Fetches a server outline into the side's temporary file. Returns what
// failed, or nothing.
std::string FetchServerOutline(dlgLogin& login, driver::RunState& run, const ChosenOutline& side,
                               const RunSide& target, const std::string& what) {
  // The login dialog keeps one login at a time, so the context chosen for
  // this side belongs to a closed login when the other side was chosen on
  // another server. Connecting again reuses a live context, logs in again
  // silently while the password is remembered, or asks.
  std::string server = side.server;
  OlapHandle context = side.context;
  if (!login.ConnectToServer(server, context)) {
    return what + ": not logged in to server " + server;
  }
  run.LastStatus = OlapGetObject(context, OLAP_OBJECT_OUTLINE, side.app.c_str(), side.db.c_str(),
                                 side.db.c_str(), target.file.c_str(), kNoLock);
  return run.LastStatus == OLAP_OK ? std::string() : driver::ApiFailure(what, run.LastStatus);
}

// Tells the user why the outlines chosen cannot be compared; the user then
// chooses again.
bool Refuse(driver::RunState& run, const std::string& message) {
  run.LastStatus = OLAP_OK;
  std::string title;
  common::ShowMessage(message, common::kStyleOkError, title, false);
  return false;
}

}  // namespace

InteractiveDialogs::InteractiveDialogs(DialogViews& views, common::Screen& desktop,
                                       dlgLogin::Clock clock)
    : dialogs_(views, std::move(clock)), screen_(desktop, dialogs_.compare) {
  common::SetScreen(&screen_);
}

InteractiveDialogs::~InteractiveDialogs() {
  common::SetScreen(nullptr);
}

bool InteractiveDialogs::AcquireOutlines(driver::RunState& run, driver::RunServices& services) {
  while (dialogs_.compare.SelectOutlines("Compare Outlines")) {
    if (ObtainChosenOutlines(run, services)) return true;
  }
  return false;
}

bool InteractiveDialogs::ObtainChosenOutlines(driver::RunState& run,
                                              driver::RunServices& services) {
  if (run.hInst == 0) run.hInst = services.session.InstanceHandle();
  if (run.hLocalCtx == 0) run.hLocalCtx = services.session.LocalContext();

  std::array<ChosenOutline, 2> chosen;
  std::array<RunSide, 2> sides{
      RunSide{"original", driver::OutlineSide::kOriginal, run.OriginalSpec, run.OriginalFile},
      RunSide{"modified", driver::OutlineSide::kModified, run.ModifiedSpec, run.ModifiedFile}};
  for (int32_t source : {kOriginalSide, kModifiedSide}) {
    ChosenOutline& side = chosen[source];
    dialogs_.compare.GetOutlineInfo(source, side.context, side.server, side.app, side.db);
  }
  // Both choices are checked before anything is fetched.
  for (int32_t source : {kOriginalSide, kModifiedSide}) {
    if (std::optional<std::string> refusal = RefuseChosenFile(chosen[source], sides[source])) {
      return Refuse(run, *refusal);
    }
  }
  try {
    for (int32_t source : {kOriginalSide, kModifiedSide}) {
      if (driver::IsFileSpec(chosen[source].db)) continue;
      RunSide& target = sides[source];
      target.file = services.temporary_files.PathFor(target.side);
      // Deleted before any fetch, so that no failure can leave an earlier
      // run's outline in them.
      driver::DeleteLeftoverFile(target.file);
    }
  } catch (const desktop::LockWaitAbandoned&) {
    // The user stopped waiting for another run: back to the choices.
    return false;
  } catch (const std::exception& error) {
    return Refuse(run, std::string("Cannot prepare the temporary outline files: ") + error.what());
  }
  for (int32_t source : {kOriginalSide, kModifiedSide}) {
    const ChosenOutline& side = chosen[source];
    RunSide& target = sides[source];
    if (driver::IsFileSpec(side.db)) {
      target.spec = side.db;
      target.file = side.db;
      continue;
    }
    target.spec = common::FormatPlaceholders("%1:%2.%3", {side.server, side.app, side.db});
    const std::string what =
        "Cannot fetch the " + std::string(target.name) + " outline " + target.spec;
    std::string failure;
    try {
      failure = FetchServerOutline(dialogs_.login, run, side, target, what);
    } catch (const std::exception& error) {
      failure = what + ": " + error.what();
    }
    if (!failure.empty()) return Refuse(run, failure);
  }
  // A login for a fetch may have started the client API again (status
  // 1030006), which ends the instance and the local context read above.
  run.hInst = services.session.InstanceHandle();
  run.hLocalCtx = services.session.LocalContext();
  run.Interactive = true;
  return true;
}

}  // namespace dialogs
