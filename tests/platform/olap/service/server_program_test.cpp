// outline-delta-server as an administrator runs it.
#include "platform/olap/service/server_program.h"

#include <signal.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/olap/remote/service_client.h"
#include "tests/src/driver/program_runner.h"
#include "tests/support/loopback_service.h"
#include "tests/support/test_certificates.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kServer = std::string(BUILD_DIR) + "/outline-delta-server";

class ServerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests work on a copy because one of them deletes a file of the catalog.
    fs::copy(TEST_DATA_DIR "/catalog", temp_.Path() / "catalog", fs::copy_options::recursive);
    certificates_ = test_support::MakeTestCertificates(temp_.Path() / "tls");
  }

  // A configuration of the catalog on 127.0.0.1, any port, and these lines.
  std::string Configure(const std::string& more = "") {
    // Port 0 lets the system choose a free port. The extra lines come before [catalogs], so they
    // belong to [service], and they must end in a newline or the section header would join the
    // last of them.
    return temp_.Write("server.conf",
                       "[service]\nlisten = 127.0.0.1:0\ncertificate = tls/service.pem\n"
                       "private-key = tls/service.key\n" +
                           more + "[catalogs]\nmain = catalog\n");
  }

  ProgramResult Run(const std::vector<std::string>& arguments) {
    return RunProgram(temp_, kServer, arguments);
  }

  test_support::TemporaryFolder temp_;
  test_support::TestCertificates certificates_;
};

TEST_F(ServerProgramTest, HelpAndVersion) {
  const ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, StartsWith("Usage:\n  outline-delta-server --config FILE\n"));
  const ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.out, StartsWith("outline-delta-server "));
}

TEST_F(ServerProgramTest, AnUnusableCommandLineIsRefusedWithTheUsage) {
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{}, "no configuration named"},
      {{"--config"}, "--config names no file"},
      {{"-c", "server.conf"}, "unknown argument \"-c\""},
      {{"--config", "a", "b"}, "too many arguments"},
  };
  for (const auto& [arguments, why] : refused) {
    const ProgramResult result = Run(arguments);
    // Status 2 is for a wrong command line; a service that cannot start ends with 1 instead.
    EXPECT_EQ(result.status, 2) << why;
    EXPECT_EQ(result.err, "outline-delta-server: " + std::string(why) +
                              "\nUsage: outline-delta-server --config FILE | --help | --version\n");
  }
}

TEST_F(ServerProgramTest, WhatKeepsTheServiceFromStartingIsSaidInOneLine) {
  const ProgramResult missing = Run({"--config", temp_ / "none.conf"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("cannot read the configuration"));

  // Every folder on the way to the catalog lets others in.
  fs::permissions(temp_.Path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const ProgramResult open = Run({"--config", Configure()});
  EXPECT_EQ(open.status, 1);
  EXPECT_THAT(open.err, HasSubstr("can be reached by other users of this machine"));
  EXPECT_EQ(std::count(open.err.begin(), open.err.end(), '\n'), 1);
  // Without this the next run would stop at the same complaint and not reach the missing
  // catalog.ini.
  fs::permissions(temp_.Path(), fs::perms::owner_all);

  fs::remove(temp_.Path() / "catalog" / "catalog.ini");
  const ProgramResult no_catalog = Run({"--config", Configure()});
  EXPECT_EQ(no_catalog.status, 1);
  EXPECT_THAT(no_catalog.err, HasSubstr("holds no catalog.ini"));
}

TEST_F(ServerProgramTest, ServesUntilItIsStoppedAndLogsEachEvent) {
  RunningProgram server(temp_, kServer, {"--config", Configure("threads = 4\n")},
                        {{"JOURNAL_STREAM", std::nullopt}});
  // The configuration asks for port 0, so the real one is learnt from the server's error output; 0
  // here means that none was found.
  const int port = test_support::StartedServicePort(temp_ / "program.err");
  ASSERT_NE(port, 0) << test_support::FileContent(temp_ / "program.err");

  const ServiceClient client(ServiceAddress{"127.0.0.1", port, "", certificates_.ca_file});
  ServiceReply reply;
  std::string message;
  EXPECT_EQ(
      client.Call(LoginCall{"", {"bob", "bob-password", {}, false, {}, {}}}, "", reply, message),
      OLAP_OK)
      << message;
  // The wrong password is a word used nowhere else in this test, so the search for it at the end
  // shows whether the log repeats it.
  EXPECT_EQ(client.Call(LoginCall{"", {"bob", "guess", {}, false, {}, {}}}, "", reply, message),
            OLAP_STATUS_INVALID_LOGIN);
  kill(server.Pid(), SIGTERM);
  // The log is complete only once the program has ended, so the checks of its text follow Wait.
  const ProgramResult stopped = server.Wait();
  EXPECT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_THAT(stopped.err,
              HasSubstr("Z login catalog=\"main\" user=\"bob\" address=127.0.0.1 outcome=ok"));
  EXPECT_THAT(stopped.err,
              HasSubstr("outcome=refused status=1051005 reason=\"invalid user name or password\""));
  EXPECT_THAT(stopped.err, HasSubstr("Z stop signal=TERM\n"));
  EXPECT_THAT(stopped.err, ::testing::Not(HasSubstr("guess")));
}

// The shell takes the folder after its script as $0 and the server's command line as "$@". Each
// step replaces the one before by exec, so the process keeps its id and the signal below reaches
// the server itself. The core limit is lifted first, so that a missing core is the server's own
// doing and not that of a limit it inherited.
TEST_F(ServerProgramTest, WritesNoCoreThatWouldHoldPasswordsOrSessions) {
  // Where the system writes a core, in the folder of the test, it may.
  RunningProgram server(temp_, "/bin/sh",
                        {"-c", "cd \"$0\" && exec /usr/bin/prlimit --core=unlimited \"$@\"",
                         temp_.Path().string(), kServer, "--config", Configure()});
  // A signal sent before the server is up could hit the shell or prlimit, or come before the
  // server has turned cores off.
  ASSERT_NE(test_support::StartedServicePort(temp_ / "program.err"), 0)
      << test_support::FileContent(temp_ / "program.err");
  // SIGQUIT by default ends a process with a core dump.
  kill(server.Pid(), SIGQUIT);
  const ProgramResult quit = server.Wait();
  EXPECT_EQ(quit.signal, SIGQUIT);
  EXPECT_FALSE(quit.core_dumped);
  // rfind with position 0 matches only at the start of a name, so core and core.1234 are caught
  // but catalog is not.
  for (const auto& entry : fs::directory_iterator(temp_.Path())) {
    EXPECT_NE(entry.path().filename().string().rfind("core", 0), 0u) << entry.path();
  }
}

}  // namespace
}  // namespace olap
