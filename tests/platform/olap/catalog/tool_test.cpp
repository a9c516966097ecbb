// The built outline-delta-catalog program, run as scripts and administrators
// run it, and the catalogs it makes served through the client API.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/olap/olap_api.h"
#include "tests/platform/olap/client_api_sandbox.h"
#include "tests/platform/olap/outline_fixture.h"
#include "tests/support/terminal.h"

// POSIX leaves it to the program to declare this; Run hands it to the child as its environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kTool = BUILD_DIR "/outline-delta-catalog";

// A status of -1 means that the program did not start or did not exit normally, so it can't be
// mistaken for one of the exit codes 0, 1 and 2 that the tests expect.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// The pointers lead into the strings of the arguments, so the vector must outlive the result and
// stay unchanged while it is used. The closing null pointer marks the end of the list for
// posix_spawn.
std::vector<char*> Argv(std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return argv;
}

// Gives each test a temporary folder, a started client API instance and helpers for both sides:
// Run and MustRun change the catalog through the program, while Login, Applications and Fetch look
// at it through the API. NameServer links the two by giving the catalog a server name.
class CatalogToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    olap_test::UseSettingsIn(temp_.Path());
    ASSERT_EQ(olap_test::StartClientApi(instance_), OLAP_OK);
  }
  // GoogleTest calls this after a failed assertion too, and before temp_ is destroyed, so the
  // folder is still there while the API shuts down.
  void TearDown() override { OlapTerm(instance_); }

  // Only a path: the folder does not exist until a test runs init on it.
  fs::path catalog() const { return temp_.Path() / "catalog"; }

  // Runs the program with `input` piped into its standard input.
  Outcome Run(std::vector<std::string> operands, const std::string& input = "") {
    // Output goes to files, not pipes, so the program can't block on a full pipe while the test
    // waits for it to end.
    const std::string out = (temp_.Path() / "stdout").string();
    const std::string err = (temp_.Path() / "stderr").string();
    int pipe_ends[2];
    EXPECT_EQ(pipe(pipe_ends), 0);
    // Written before the program starts: the input is far smaller than the
    // pipe's buffer, and the program may end without reading it.
    EXPECT_EQ(write(pipe_ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipe_ends[0], 0);
    // A child that kept its own copy of the write end would never see the end of its input.
    posix_spawn_file_actions_addclose(&files, pipe_ends[1]);
    // O_TRUNC clears what an earlier Run in the same test left, as the file names are reused.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> arguments{kTool};
    arguments.insert(arguments.end(), operands.begin(), operands.end());
    std::vector<char*> argv = Argv(arguments);
    pid_t child = 0;
    Outcome outcome;
    // posix_spawn returns the error number itself, so 0 means that the child was started.
    const bool started =
        posix_spawn(&child, kTool.c_str(), &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    close(pipe_ends[0]);
    // Must come before waitpid: the input ends only when the last write end is closed, and a
    // program reading to the end would otherwise wait for the test while the test waits for it.
    close(pipe_ends[1]);
    if (started) {
      int wait_status = 0;
      waitpid(child, &wait_status, 0);
      // Death by a signal carries no exit code and is reported as -1.
      outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    }
    outcome.out = test_support::FileContent(out);
    outcome.err = test_support::FileContent(err);
    return outcome;
  }
  // For steps that have to succeed. They must also be silent on standard error, so even a warning
  // fails the test. The ASSERT leaves only this helper; the calling test goes on.
  void MustRun(std::vector<std::string> operands, const std::string& input = "") {
    const Outcome run = Run(operands, input);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }

  // Replaces the whole settings file, so only the server named last is known. The tests call it
  // after SetUp has started the API, and so rely on the file being read later than that.
  void NameServer(const std::string& server, const fs::path& catalog_path) {
    temp_.Write("config/olap/client.ini",
                "[Servers]\n" + server + " = " + catalog_path.string() + "\n");
  }
  OlapStatus Login(const char* server, const char* user, const char* password,
                   OlapHandle* context) {
    return OlapLogin(instance_, server, user, password, nullptr, context);
  }
  // Listing gives only a count; the names are then fetched one at a time, in order. The buffer is
  // reused in each round, so each name is copied into a string.
  std::vector<std::string> Applications(OlapHandle context) {
    int16_t count = 0;
    EXPECT_EQ(OlapListApplications(context, &count), OLAP_OK) << OlapGetLastMessage();
    std::vector<std::string> names;
    for (int16_t i = 0; i < count; ++i) {
      char item[OLAP_APPLICATION_NAME_SIZE];
      EXPECT_EQ(OlapGetNextItem(context, OLAP_ITEM_APPLICATION, item), OLAP_OK);
      names.emplace_back(item);
    }
    return names;
  }
  // The database name is passed twice because the outline object is called the same as its
  // database. Each call writes to the same target file, whose content is read back at once, so
  // results of several calls can be compared.
  std::string Fetch(OlapHandle context, const char* application, const char* database) {
    const fs::path target = temp_.Path() / "fetched.otl";
    EXPECT_EQ(OlapGetObject(context, 1, application, database, database, target.c_str(), 0),
              OLAP_OK)
        << OlapGetLastMessage();
    return test_support::FileContent(target);
  }

  test_support::TemporaryFolder temp_;
  OlapHandle instance_ = 0;
};

TEST_F(CatalogToolTest, ACatalogItMakesServesLoginsAndOutlines) {
  const std::string basic = TEST_DATA_DIR "/catalog/Sample/Basic/Basic.otl";
  const std::string ledger = TEST_DATA_DIR "/catalog/Finance/Ledger/Ledger.otl";
  MustRun({"init", catalog().string()});
  MustRun({"add-database", catalog().string(), "Sample", "Basic", basic});
  MustRun({"add-database", catalog().string(), "Finance", "Ledger", ledger});
  // The line end only finishes the input and is not part of the password, as the login below
  // shows.
  MustRun({"add-user", catalog().string(), "ops"}, "first secret\n");
  MustRun({"grant", catalog().string(), "ops", "Sample"});
  EXPECT_THAT(test_support::FileContent(catalog() / "users.ini"), Not(HasSubstr("first secret")));
  NameServer("made", catalog());

  OlapHandle context = 0;
  ASSERT_EQ(Login("made", "ops", "first secret", &context), OLAP_OK) << OlapGetLastMessage();
  // Finance is in the catalog as well, but only Sample was granted, so only Sample is listed.
  EXPECT_THAT(Applications(context), ElementsAre("Sample"));
  EXPECT_EQ(Fetch(context, "Sample", "Basic"), test_support::FileContent(basic));

  MustRun({"must-change", catalog().string(), "ops", "expired"});
  // The password is right, and the login is still refused until it is changed.
  // OlapLoginSetPassword does that, and the later logins with the new password succeed, so the
  // change also lifts the demand.
  EXPECT_EQ(Login("made", "ops", "first secret", &context), OLAP_STATUS_PASSWORD_EXPIRED);
  ASSERT_EQ(OlapLoginSetPassword(instance_, "made", "ops", "first secret", "second secret", nullptr,
                                 &context),
            OLAP_OK)
      << OlapGetLastMessage();

  // The instance has been running since SetUp and still obeys the switch, so changes made by the
  // program need no restart of the API.
  MustRun({"connections", catalog().string(), "disabled"});
  EXPECT_EQ(Login("made", "ops", "second secret", &context), OLAP_STATUS_CONNECTIONS_DISABLED);
  MustRun({"connections", catalog().string(), "enabled"});
  MustRun({"grant", catalog().string(), "ops", "Sample,Finance"});
  ASSERT_EQ(Login("made", "ops", "second secret", &context), OLAP_OK) << OlapGetLastMessage();
  EXPECT_EQ(Fetch(context, "Finance", "Ledger"), test_support::FileContent(ledger));
}

// Exit code 2 stands for a wrong command line and 1 for a command that could not be carried out.
// Help that was asked for is a success and goes to standard output.
TEST_F(CatalogToolTest, FailuresExitNonZeroWithOneLine) {
  // USER is left out. The catalog does not exist yet either, but the complaint is about the usage.
  const Outcome usage = Run({"add-user", catalog().string()});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err,
            "outline-delta-catalog: usage: outline-delta-catalog add-user DIR USER (see "
            "outline-delta-catalog --help)\n");
  MustRun({"init", catalog().string()});
  const Outcome again = Run({"init", catalog().string()});
  EXPECT_EQ(again.status, 1);
  EXPECT_THAT(again.err, HasSubstr("exists and is not empty"));
  // Empty input is told apart from a password: the program reports that the input ended and adds
  // no user.
  const Outcome no_password = Run({"add-user", catalog().string(), "ops"}, "");
  EXPECT_EQ(no_password.status, 1);
  EXPECT_EQ(no_password.err, "outline-delta-catalog: no password was given: the input ended\n");
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("Usage:"));
}

// The way out for a user whose password must change but who cannot change
// it: the administrator sets a new one, which the user then logs in with.
TEST_F(CatalogToolTest, PasswdLetsAUserWhoMustChangeLogInAgain) {
  const std::string basic = TEST_DATA_DIR "/catalog/Sample/Basic/Basic.otl";
  MustRun({"init", catalog().string()});
  MustRun({"add-database", catalog().string(), "Sample", "Basic", basic});
  MustRun({"add-user", catalog().string(), "ops"}, "first secret\n");
  MustRun({"grant", catalog().string(), "ops", "Sample"});
  MustRun({"must-change", catalog().string(), "ops", "expired"});
  NameServer("made", catalog());
  OlapHandle context = 0;
  ASSERT_EQ(Login("made", "ops", "first secret", &context), OLAP_STATUS_PASSWORD_EXPIRED);

  MustRun({"passwd", catalog().string(), "ops"}, "second secret\n");
  // The old password is now simply wrong, and no longer reported as expired.
  EXPECT_EQ(Login("made", "ops", "first secret", &context), OLAP_STATUS_INVALID_LOGIN);
  ASSERT_EQ(Login("made", "ops", "second secret", &context), OLAP_OK) << OlapGetLastMessage();
  EXPECT_THAT(Applications(context), ElementsAre("Sample"));
  // The fields are separated by tabs. The "no" in the user line is the must-change state, which
  // passwd has reset from expired.
  EXPECT_EQ(Run({"list", catalog().string()}).out,
            "connections\tenabled\napplication\tSample\tBasic\nuser\tops\tno\tSample\n");
}

// Two rounds: in the first the passwords differ and nothing may be stored, in the second they
// agree and the result must work for a login.
TEST_F(CatalogToolTest, OnATerminalThePasswordIsAskedTwiceWithoutEcho) {
  MustRun({"init", catalog().string()});
  const std::string users_before = test_support::FileContent(catalog() / "users.ini");
  {
    // The inner block ends the first terminal before the second round opens its own.
    test_support::Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    const pid_t child = terminal.Start({kTool, "add-user", catalog().string(), "ops"});
    // Typing waits for each prompt, so that the text can't arrive before the program asks for it.
    ASSERT_TRUE(terminal.WaitFor("New password for ops: ")) << terminal.transcript();
    terminal.Type("typed secret");
    ASSERT_TRUE(terminal.WaitFor("Repeat the password: ")) << terminal.transcript();
    // Differs from the first entry only in the case of its last letter.
    terminal.Type("typed secreT");
    EXPECT_TRUE(terminal.WaitFor("the two passwords differ")) << terminal.transcript();
    EXPECT_EQ(test_support::ExitStatus(child), 1);
  }
  EXPECT_EQ(test_support::FileContent(catalog() / "users.ini"), users_before);

  test_support::Terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const pid_t child = terminal.Start({kTool, "add-user", catalog().string(), "ops"});
  ASSERT_TRUE(terminal.WaitFor("New password for ops: ")) << terminal.transcript();
  terminal.Type("typed secret");
  ASSERT_TRUE(terminal.WaitFor("Repeat the password: ")) << terminal.transcript();
  terminal.Type("typed secret");
  EXPECT_EQ(test_support::ExitStatus(child), 0);
  // The next check looks for something absent, so it proves little unless the transcript holds all
  // the output up to the program's end.
  terminal.Drain();
  EXPECT_THAT(terminal.transcript(), Not(HasSubstr("typed secret")));

  // This catalog has no application that could be named, so the grant uses the star.
  MustRun({"grant", catalog().string(), "ops", "*"});
  NameServer("made", catalog());
  OlapHandle context = 0;
  EXPECT_EQ(Login("made", "ops", "typed secret", &context), OLAP_OK) << OlapGetLastMessage();
}

// The README points the settings at examples/client.ini by a link; the
// example catalog must serve its demo user through it.
TEST_F(CatalogToolTest, TheExampleSettingsServeTheExampleCatalog) {
  // create_symlink makes no parent folders and fails if the name is taken. The config/olap folder
  // must therefore exist already, and NameServer, which writes a file of this name, must not run
  // first.
  fs::create_symlink(EXAMPLES_DIR "/client.ini", temp_.Path() / "config" / "olap" / "client.ini");
  OlapHandle context = 0;
  ASSERT_EQ(Login("demo", "demo", "demo-password", &context), OLAP_OK) << OlapGetLastMessage();
  EXPECT_THAT(Applications(context), ElementsAre("Demo", "Sample"));
  const fs::path catalog_folder = EXAMPLES_DIR "/catalog";
  // Each outline is expected at application/database/database.otl below the example catalog, for
  // example Sample/Revised/Revised.otl.
  for (const auto& [application, database] :
       {std::pair{"Sample", "Basic"}, std::pair{"Sample", "Revised"}, std::pair{"Demo", "Plan"}}) {
    EXPECT_EQ(Fetch(context, application, database),
              test_support::FileContent(catalog_folder / application / database /
                                        (std::string(database) + ".otl")));
  }
}

}  // namespace
