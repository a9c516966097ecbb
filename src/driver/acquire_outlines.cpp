/*
 * Turns the two outline specs of a run into local file paths in RunState, from one of three
 * sources: files handed in by the caller, the interactive acquisition, or a command line. For a
 * command line the options are copied into the run, file specs are checked, the client API is
 * started, and one BatchFetch handles the original and then the modified outline. That object
 * carries server names and failure text from the first fetch to the second. A failed login or
 * fetch still returns true and shows in LastStatus and the recorded failure.
 */
#include "src/driver/acquire_outlines.h"

#include <filesystem>
#include <optional>
#include <string>

#include "src/common/file_exists.h"
#include "src/common/text.h"
#include "src/driver/api_failure.h"
#include "src/driver/outline_spec.h"

namespace driver {
namespace {

constexpr int16_t kAutoLoginWithoutInteraction = 1;
constexpr int16_t kNoLock = 0;

// An option that was not given leaves the run's earlier value in place. The environment password
// counts when there is no -p, and it overwrites even when it is empty; Fetch then refuses it if a
// server outline needs a login.
void ApplyOptions(const CommandLineOptions& options,
                  const std::optional<std::string>& environment_password, RunState& run) {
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

// A spec and the option that gave it, as the user wrote them: "-2 "b.otl"".
std::string Named(const std::string& spec, const std::string& written_as) {
  return written_as + " " + common::Quoted(spec);
}

// What keeps an outline file from being opened where it lies, found before
// any login, so that a mistyped name costs no fetch.
std::optional<std::string> OutlineFileProblem(const std::string& spec,
                                              const std::string& written_as) {
  if (!IsFileSpec(spec)) return std::nullopt;
  // The error_code overload does not throw on a file system error. A path that cannot be examined,
  // for instance for lack of permission, is neither not_found nor a directory, so it passes here
  // and the trouble shows when the file is opened.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(spec, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return "the outline file " + Named(spec, written_as) + " does not exist; check its path";
  }
  if (status.type() == std::filesystem::file_type::directory) {
    return "the outline file " + Named(spec, written_as) + " is a folder; name the file in it";
  }
  return std::nullopt;
}

// Must be the same object for both outlines, original first: names_ lives across the calls because
// a second spec such as demo: leaves out the application and database, which then come from the
// first.
class BatchFetch {
 public:
  BatchFetch(RunState& run, RunServices& services) : run_(run), services_(services) {}

  // False when the run cannot go on at all.
  bool Fetch(const std::string& spec, const std::string& written_as, std::string& file,
             OutlineSide side) {
    // A file spec touches neither LastStatus nor status_failure_, so what an earlier server fetch
    // left there still stands at the end of AcquireOutlines.
    if (IsFileSpec(spec)) {
      file = spec;
      return true;
    }
    const std::string named = Named(spec, written_as);
    if (run_.UserPassword.empty() || run_.UserName.empty()) {
      RecordFailure(run_, "the server outline " + named +
                              " needs a user name (-u) and a password (-p or "
                              "OUTLINE_DELTA_PASSWORD)");
      return false;
    }
    file = services_.temporary_files.PathFor(side);
    // An old file at this path could otherwise pass for the fetched outline if the login or the
    // fetch fails.
    if (common::FileExists(file)) DeleteLeftoverFile(file);
    ParseOutlineSpec(spec, names_.server, names_.application, names_.database);

    OlapHandle login_context = 0;
    int16_t access = 0;
    run_.LastStatus = OlapAutoLogin(run_.hInst, names_.server.c_str(), run_.UserName.c_str(),
                                    run_.UserPassword.c_str(), names_.application.c_str(),
                                    names_.database.c_str(), kAutoLoginWithoutInteraction, &access,
                                    &login_context);
    if (run_.LastStatus != OLAP_OK) {
      // ApiFailure reads the library's last message, so the text is built here, before another API
      // call can replace it.
      return FetchFailed(side, ApiFailure("cannot log in to fetch " + named, run_.LastStatus));
    }
    run_.LastStatus =
        OlapGetObject(login_context, OLAP_OBJECT_OUTLINE, names_.application.c_str(),
                      names_.database.c_str(), names_.database.c_str(), file.c_str(), kNoLock);
    if (run_.LastStatus != OLAP_OK) {
      return FetchFailed(side, ApiFailure("cannot fetch " + named, run_.LastStatus));
    }
    run_.LastStatus = OlapLogout(login_context);
    // The outline has been fetched by now, so a failed logout is noted and the run goes on. A good
    // logout empties the text of an earlier failure, in step with LastStatus, which is OLAP_OK
    // again.
    status_failure_ = run_.LastStatus != OLAP_OK
                          ? ApiFailure("cannot log out after fetching " + named, run_.LastStatus)
                          : std::string();
    return true;
  }

  // What the status left by the fetches means, when it ends the run.
  const std::string& StatusFailure() const { return status_failure_; }

 private:
  // The file was deleted before the fetch, so a failed fetch of the original
  // ends the run even when the modified outline's status overwrites this one.
  bool FetchFailed(OutlineSide side, std::string message) {
    if (side == OutlineSide::kOriginal) RecordFailure(run_, message);
    status_failure_ = std::move(message);
    // True lets AcquireOutlines go on to the modified outline after the original has failed.
    return true;
  }

  RunState& run_;
  RunServices& services_;
  ServerOutlineNames names_;
  std::string status_failure_;
};

// Fills in the handles that are still 0 and keeps those already set. A failure is recorded but not
// returned, and the local context is asked for even when the instance could not be had, so the
// caller carries on with a handle of 0.
void StartClientApi(RunState& run, RunServices& services) {
  if (run.hInst == 0) {
    run.hInst = services.session.InstanceHandle();
    if (run.hInst == 0) RecordFailure(run, ApiFailure("cannot start the client API", 0));
  }
  if (run.hLocalCtx == 0) {
    run.hLocalCtx = services.session.LocalContext();
    if (run.hLocalCtx == 0) {
      RecordFailure(run, ApiFailure("cannot create the local context for outline files", 0));
    }
  }
}

}  // namespace

bool AcquireOutlines(RunState& run, const Invocation& invocation, RunServices& services) {
  // Files given this way are taken as they are, with no existence check and no login.
  if (invocation.outline_files != nullptr) {
    const GivenOutlineFiles& files = *invocation.outline_files;
    run.OriginalSpec = files.original_spec;
    run.OriginalFile = files.original_file;
    run.ModifiedSpec = files.modified_spec;
    run.ModifiedFile = files.modified_file;
    StartClientApi(run, services);
    run.Interactive = false;
    return true;
  }
  if (invocation.command_line == nullptr) {
    return services.interactive != nullptr && services.interactive->AcquireOutlines(run, services);
  }
  const ParsedCommandLine& command_line = *invocation.command_line;
  if (command_line.refusal) {
    RecordFailure(run, *command_line.refusal);
    return false;
  }
  ApplyOptions(command_line.options, invocation.environment_password, run);
  std::optional<std::string> file_problem =
      OutlineFileProblem(run.OriginalSpec, command_line.WrittenAs('1'));
  if (!file_problem)
    file_problem = OutlineFileProblem(run.ModifiedSpec, command_line.WrittenAs('2'));
  if (file_problem) {
    RecordFailure(run, *file_problem);
    return false;
  }

  StartClientApi(run, services);

  BatchFetch fetch(run, services);
  if (!fetch.Fetch(run.OriginalSpec, command_line.WrittenAs('1'), run.OriginalFile,
                   OutlineSide::kOriginal)) {
    return false;
  }
  if (!fetch.Fetch(run.ModifiedSpec, command_line.WrittenAs('2'), run.ModifiedFile,
                   OutlineSide::kModified)) {
    return false;
  }
  // LastStatus belongs to the last server fetch. If the original fails and the modified outline
  // then succeeds, it is OLAP_OK and nothing is recorded here, but FetchFailed has already
  // recorded the original's failure.
  if (run.LastStatus != OLAP_OK) RecordFailure(run, fetch.StatusFailure());

  run.hLocalCtx = services.session.LocalContext();
  run.Interactive = false;
  return true;
}

}  // namespace driver
