// Runs a built program of the project as a child process, its standard
// streams in files, with the test's environment and some changes to it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/src/driver/driver_sandbox.h"

extern char** environ;

// The defaults stand when the program could not be started: status -1 and signal 0.
struct ProgramResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  int signal = 0;   // the signal that ended the program, if one did
  bool core_dumped = false;
  std::string out;
  std::string err;
};

// The constructor starts the program and Wait() collects it. The stream files have fixed names in
// the folder, so a second run there overwrites the first one's output.
class RunningProgram {
 public:
  RunningProgram(const test_support::TemporaryFolder& dir, const std::string& program,
                 const std::vector<std::string>& arguments,
                 const std::map<std::string, std::optional<std::string>>& environment_changes = {},
                 const std::string& input = "")
      : out_(dir / "program.out"), err_(dir / "program.err") {
    const std::string in = dir.Write("program.in", input);
    std::vector<std::string> environment;
    // Inherited variables named in the changes are dropped first, then those with a value are
    // added back. With TMPDIR mapped to "/x" the child sees only TMPDIR=/x; mapped to nullopt, it
    // has no TMPDIR.
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string variable = *entry;
      if (environment_changes.count(variable.substr(0, variable.find('='))) == 0) {
        environment.push_back(variable);
      }
    }
    for (const auto& [name, value] : environment_changes) {
      if (value) environment.push_back(name + "=" + *value);
    }
    std::vector<std::string> argv_strings = {program};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    // These hold pointers into the strings above, so both string vectors must be complete before
    // this point and outlive the spawn.
    std::vector<char*> argv, envp;
    for (std::string& argument : argv_strings) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A session of its own, without a terminal, whatever the test's own is:
    // the program never asks anything there.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // The path is used as given, without a search of PATH. On failure pid_ is reset, so that
    // neither Wait() nor the destructor waits for a child that does not exist.
    if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) {
      pid_ = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }

  pid_t Pid() const { return pid_; }

  // Blocks until the program ends, and only then reads the files, so the output is complete. A
  // second call has no child left to wait for and returns status -1.
  ProgramResult Wait() {
    ProgramResult result;
    int wait_status = 0;
    if (pid_ > 0 && waitpid(pid_, &wait_status, 0) == pid_) {
      if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
      if (WIFSIGNALED(wait_status)) {
        result.signal = WTERMSIG(wait_status);
        result.core_dumped = WCOREDUMP(wait_status);
      }
    }
    // Once collected, the process id may be given to another process.
    pid_ = -1;
    result.out = test_support::FileContent(out_);
    result.err = test_support::FileContent(err_);
    return result;
  }

  // Collects a child nobody waited for, so no zombie remains. It sends no signal: a program that
  // never ends blocks here.
  ~RunningProgram() {
    if (pid_ > 0) Wait();
  }

 private:
  std::string out_;
  std::string err_;
  // Positive only while there is a child still to be collected.
  pid_t pid_ = -1;
};

inline ProgramResult RunProgram(
    const test_support::TemporaryFolder& dir, const std::string& program,
    const std::vector<std::string>& arguments,
    const std::map<std::string, std::optional<std::string>>& environment_changes = {},
    const std::string& input = "") {
  return RunningProgram(dir, program, arguments, environment_changes, input).Wait();
}
