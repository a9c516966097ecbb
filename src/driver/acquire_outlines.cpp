#include "src/driver/acquire_outlines.h"

#include <string>

#include "src/common/file_exists.h"
#include "src/driver/api_failure.h"
#include "src/driver/command_line.h"
#include "src/driver/outline_spec.h"

namespace driver {
namespace {

constexpr int16_t kAutoLoginWithoutInteraction = 1;
constexpr int16_t kNoLock = 0;

void ApplyOptions(const CommandLineOptions& options,
                  const std::optional<std::string>& environment_password, run::RunState& run) {
  if (options.OriginalSpec) run.OriginalSpec = *options.OriginalSpec;
  if (options.ModifiedSpec) run.ModifiedSpec = *options.ModifiedSpec;
  if (options.UserName) run.UserName = *options.UserName;
  if (options.UserPassword) {
    run.UserPassword = *options.UserPassword;
  } else if (environment_password) {
    run.UserPassword = *environment_password;
  }
  if (options.OutputPath) run.OutputPath = *options.OutputPath;
}

// The server, application and database of the last server spec: a spec that
// does not name them all leaves the earlier spec's.
struct ServerOutline {
  std::string Server;
  std::string Application;
  std::string Database;
};

class BatchFetch {
 public:
  BatchFetch(run::RunState& run, RunServices& services) : run_(run), services_(services) {}

  // False when the run cannot go on at all.
  bool Fetch(const std::string& spec, std::string& file, OutlineSide side) {
    if (IsFileSpec(spec)) {
      file = spec;
      return true;
    }
    if (run_.UserPassword.empty() || run_.UserName.empty()) {
      run::RecordFailure(run_, "the server outline " + spec +
                                   " needs a user name (-u) and a password (-p or "
                                   "OUTLINE_DELTA_PASSWORD)");
      return false;
    }
    file = services_.TemporaryFiles.PathFor(side);
    if (common::FileExists(file)) DeleteLeftoverFile(file);
    ParseOutlineSpec(spec, names_.Server, names_.Application, names_.Database);
    const std::string from =
        names_.Application + "." + names_.Database + " from server " + names_.Server;

    OlapHandle login_context = 0;
    int16_t access = 0;
    run_.LastStatus = OlapAutoLogin(run_.hInst, names_.Server.c_str(), run_.UserName.c_str(),
                                    run_.UserPassword.c_str(), names_.Application.c_str(),
                                    names_.Database.c_str(), kAutoLoginWithoutInteraction, &access,
                                    &login_context);
    if (run_.LastStatus != OLAP_OK) {
      return FetchFailed(
          side, ApiFailure("login to server " + names_.Server + " failed", run_.LastStatus));
    }
    run_.LastStatus =
        OlapGetObject(login_context, OLAP_OBJECT_OUTLINE, names_.Application.c_str(),
                      names_.Database.c_str(), names_.Database.c_str(), file.c_str(), kNoLock);
    if (run_.LastStatus != OLAP_OK) {
      return FetchFailed(side, ApiFailure("cannot fetch the outline " + from, run_.LastStatus));
    }
    run_.LastStatus = OlapLogout(login_context);
    status_failure_ =
        run_.LastStatus != OLAP_OK
            ? ApiFailure("logout from server " + names_.Server + " failed", run_.LastStatus)
            : std::string();
    return true;
  }

  // What the status left by the fetches means, when it ends the run.
  const std::string& StatusFailure() const { return status_failure_; }

 private:
  // The file was deleted before the fetch, so a failed fetch of the original
  // ends the run even when the modified outline's status overwrites this one.
  bool FetchFailed(OutlineSide side, std::string message) {
    if (side == OutlineSide::kOriginal) run::RecordFailure(run_, message);
    status_failure_ = std::move(message);
    return true;
  }

  run::RunState& run_;
  RunServices& services_;
  ServerOutline names_;
  std::string status_failure_;
};

}  // namespace

bool AcquireOutlines(run::RunState& run, const Invocation& invocation, RunServices& services) {
  if (invocation.CommandLine.empty()) {
    return services.Interactive != nullptr && services.Interactive->AcquireOutlines(run, services);
  }
  ApplyOptions(ParseCommandLine(invocation.CommandLine), invocation.EnvironmentPassword, run);

  if (run.hInst == 0) {
    run.hInst = services.Session.InstanceHandle();
    if (run.hInst == 0) run::RecordFailure(run, ApiFailure("cannot start the client API", 0));
  }
  if (run.hLocalCtx == 0) {
    run.hLocalCtx = services.Session.LocalContext();
    if (run.hLocalCtx == 0) {
      run::RecordFailure(run, ApiFailure("cannot create the local context for outline files", 0));
    }
  }

  BatchFetch fetch(run, services);
  if (!fetch.Fetch(run.OriginalSpec, run.OriginalFile, OutlineSide::kOriginal)) return false;
  if (!fetch.Fetch(run.ModifiedSpec, run.ModifiedFile, OutlineSide::kModified)) return false;
  if (run.LastStatus != OLAP_OK) run::RecordFailure(run, fetch.StatusFailure());

  run.hLocalCtx = services.Session.LocalContext();
  run.Interactive = false;
  return true;
}

}  // namespace driver
