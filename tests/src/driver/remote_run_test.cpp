// Batch runs whose outlines come from catalog services on the loopback
// address, as a user runs them: the report is that of the same outlines in
// catalog folders, and a service that stops in the middle of a copy fails the
// run without a report.
#include <signal.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/olap/catalog/admin.h"
#include "platform/olap/catalog/user_admin.h"
#include "tests/src/driver/driver_sandbox.h"
#include "tests/src/driver/program_runner.h"
#include "tests/support/cutting_proxy.h"
#include "tests/support/loopback_service.h"
#include "tests/support/report_contents.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kProgram = std::string(BUILD_DIR) + "/outline-delta";
const std::string kServer = std::string(BUILD_DIR) + "/outline-delta-server";

// Each test builds its catalogs with MakeCatalog, names them in a client.ini, and starts the built
// program as a process of its own. Googletest makes a new fixture for each test, so neither
// settings nor catalogs pass from one to the next.
class RemoteRunTest : public ::testing::Test {
 protected:
  // A catalog of one database, Sales.<database>, holding the outline file.
  std::string MakeCatalog(const std::string& name, const std::string& database,
                          const std::string& outline) {
    const std::string catalog = sandbox_.Dir() / name;
    std::string message;
    // These checks are EXPECT because ASSERT cannot be used in a function that returns a value; a
    // failed step is reported and the test goes on. The database and the user come before the
    // grant, which refers to both.
    EXPECT_EQ(olap::CreateCatalog(catalog, std::nullopt, message), OLAP_OK) << message;
    EXPECT_EQ(olap::AddDatabase(catalog, "Sales", database, outline, message), OLAP_OK) << message;
    EXPECT_EQ(olap::AddUser(catalog, kUser, kPassword, message), OLAP_OK) << message;
    std::vector<std::string> warnings;
    EXPECT_EQ(olap::GrantApplications(catalog, kUser, "Sales", warnings, message), OLAP_OK)
        << message;
    return catalog;
  }

  ProgramResult Compare(const std::string& original, const std::string& modified,
                        const std::string& report) {
    // The password goes in through the environment, not the arguments. The JSON report lies beside
    // the workbook under the same name with .json added, so "folders.xlsx" also gives
    // "folders.xlsx.json".
    return RunProgram(
        sandbox_.Dir(), kProgram,
        {"-1", original, "-2", modified, "-u", kUser, "-o", report, "--json", report + ".json"},
        {{"OUTLINE_DELTA_PASSWORD", kPassword}});
  }

  DriverSandbox sandbox_;
};

TEST_F(RemoteRunTest, TwoServicesGiveTheReportOfTwoFolders) {
  const std::string plans = MakeCatalog("plans", "Plan", DataFile("original.otl"));
  const std::string drafts = MakeCatalog("drafts", "Next", DataFile("modified.otl"));
  // Each service offers its catalog under a short name of its own, "p" or "d", which differs from
  // the names the client uses. The log lines checked at the end carry these short names.
  test_support::LoopbackService plans_service(sandbox_.Dir().Path() / "plans-service",
                                              test_support::LoopbackConfiguration({{"p", plans}}));
  test_support::LoopbackService drafts_service(
      sandbox_.Dir().Path() / "drafts-service",
      test_support::LoopbackConfiguration({{"d", drafts}}));
  // One client.ini names the same two catalogs twice, as folders and through their services. The
  // two runs below then differ in nothing but the way the outlines are reached, so a difference
  // between the reports comes from that way.
  sandbox_.Dir().Write("config/olap/client.ini", "[Servers]\nplans = " + plans +
                                                     "\ndrafts = " + drafts + "\n" +
                                                     plans_service.SettingsLines("remote-plans") +
                                                     drafts_service.SettingsLines("remote-drafts"));

  const ProgramResult folders =
      Compare("plans:Sales.Plan", "drafts:Sales.Next", sandbox_.Dir() / "folders.xlsx");
  ASSERT_EQ(folders.status, 0) << folders.err;
  const ProgramResult services = Compare("remote-plans:Sales.Plan", "remote-drafts:Sales.Next",
                                         sandbox_.Dir() / "services.xlsx");
  ASSERT_EQ(services.status, 0) << services.err;

  // The workbooks are compared by what is read back from them, the JSON files by their whole
  // content.
  const auto report = test_support::ReadSavedWorkbook(sandbox_.Dir() / "services.xlsx");
  EXPECT_EQ(report, test_support::ReadSavedWorkbook(sandbox_.Dir() / "folders.xlsx"));
  // Two empty reports would be equal as well; this rules out a match that proves nothing.
  EXPECT_GT(report.size(), 1u);
  EXPECT_EQ(test_support::FileContent(sandbox_.Dir() / "services.xlsx.json"),
            test_support::FileContent(sandbox_.Dir() / "folders.xlsx.json"));
  // Equal reports alone would not show that the second run went through the services; a copy
  // entered in each service's log does.
  EXPECT_THAT(plans_service.Log(), HasSubstr("copy catalog=\"p\" user=\"admin\""));
  EXPECT_THAT(drafts_service.Log(), HasSubstr("copy catalog=\"d\" user=\"admin\""));
}

TEST_F(RemoteRunTest, FailedLoginsLockTheUserOutWithAMessageOfTheirOwn) {
  const std::string catalog = MakeCatalog("catalog", "Plan", DataFile("original.otl"));
  olap::ServiceConfiguration configuration =
      test_support::LoopbackConfiguration({{"main", catalog}});
  // With a limit of 2, the two wrong guesses below use it up, and the third login meets the lock.
  configuration.logins.failures_per_user = 2;
  test_support::LoopbackService service(sandbox_.Dir().Path() / "service", configuration);
  sandbox_.Dir().Write("config/olap/client.ini", "[Servers]\n" + service.SettingsLines("srv"));
  const std::vector<std::string> arguments = {"-1", "srv:Sales.Plan",
                                              "-2", DataFile("modified.otl"),
                                              "-u", kUser,
                                              "-o", sandbox_.Dir() / "report.xlsx"};
  // Each guess is a new process of the client, so the count of failures has to live in the service
  // to reach the limit. Up to the limit the answer is the ordinary one for a wrong password.
  for (int guess = 0; guess < 2; ++guess) {
    const ProgramResult refused =
        RunProgram(sandbox_.Dir(), kProgram, arguments, {{"OUTLINE_DELTA_PASSWORD", "guess"}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("invalid user name or password"));
  }
  // The password is right this time, so the refusal can come only from the lock, and the message
  // has to say so instead of blaming the password.
  const ProgramResult locked =
      RunProgram(sandbox_.Dir(), kProgram, arguments, {{"OUTLINE_DELTA_PASSWORD", kPassword}});
  EXPECT_EQ(locked.status, 1);
  EXPECT_THAT(locked.err, HasSubstr("too many failed logins for the user \"admin\": logins as "
                                    "this user are refused for 15 minutes more; the server "
                                    "refuses logins for a while after failed ones"));
  EXPECT_THAT(service.Log(), HasSubstr("status=1090016"));
}

TEST_F(RemoteRunTest, AServiceStoppedInTheMiddleOfACopyFailsTheRunAndNothingIsSaved) {
  const std::string catalog = MakeCatalog("catalog", "Plan", DataFile("original.otl"));
  // Larger than any answer but the copy: the cut falls inside it.
  sandbox_.Dir().Write("catalog/Sales/Plan/Plan.otl", std::string(8 << 20, ' '));
  const test_support::TestCertificates certificates =
      test_support::MakeTestCertificates(sandbox_.Dir().Path() / "tls");
  // Port 0 lets the system pick a free port, so runs side by side do not collide. The port is
  // therefore unknown until the server has started and is read from its output below.
  const std::string configuration =
      sandbox_.Dir().Write("server.conf",
                           "[service]\nlisten = 127.0.0.1:0\ncertificate = tls/service.pem\n"
                           "private-key = tls/service.key\n[catalogs]\nmain = catalog\n");
  test_support::TemporaryFolder server_output;
  RunningProgram server(server_output, kServer, {"--config", configuration});
  const int port = test_support::StartedServicePort(server_output / "program.err");
  ASSERT_NE(port, 0) << test_support::FileContent(server_output / "program.err");

  // The pid is copied into a local so that the callback holds a plain value and does not refer to
  // the server object. The proxy is given 1 << 20 bytes, 1 MiB, as the point of the cut, well
  // inside the outline of 8 MiB.
  const pid_t server_pid = server.Pid();
  test_support::CuttingProxy proxy(port, 1 << 20, [server_pid] { kill(server_pid, SIGKILL); });
  // The client is given the proxy's port, not the server's; otherwise the copy would go past the
  // proxy and never be cut. The CA file lets the client accept the certificate made for this test.
  sandbox_.Dir().Write("config/olap/client.ini",
                       "[Servers]\nsrv = https://127.0.0.1:" + std::to_string(proxy.port()) +
                           "\nsrv.CAFile = " + certificates.ca_file + "\n");
  const std::string report = sandbox_.Dir() / "report.xlsx";
  const ProgramResult run = Compare("srv:Sales.Plan", DataFile("modified.otl"), report);

  // These two checks make sure the failure is the intended one: the cut took place, and the server
  // ended by the SIGKILL of the callback, not by an error of its own.
  EXPECT_TRUE(proxy.cut());
  EXPECT_EQ(server.Wait().signal, SIGKILL);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("\"srv:Sales.Plan\""));
  EXPECT_THAT(run.err, HasSubstr("was cut short after"));
  EXPECT_THAT(run.err, HasSubstr("; check the service's address and CA file"));
  // One newline means the user gets a single line, with no second message from a later step of the
  // failed run.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(fs::exists(report));
  EXPECT_FALSE(fs::exists(report + ".json"));
  EXPECT_FALSE(fs::exists(sandbox_.TemporaryOutline(1))) << "no part of the copy is kept";
}

}  // namespace
