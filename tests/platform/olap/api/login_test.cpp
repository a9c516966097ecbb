// Logins to a server catalog and what a login context offers, through the C
// interface as callers use it. Each test works on its own copy of the
// catalog in data/catalog: users alice (every application), bob (Sample
// only), carol (password expired) and dave (first login), each with the
// password "<name>-password"; applications Sample (Basic, Budget) and
// Finance (Ledger).
//
// Built twice: once with the server a catalog folder, once (as
// login_remote_test) with the same catalog behind a catalog service on the
// loopback address, so that both kinds are held to the same answers.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/olap/olap_api.h"
#include "platform/olap/olap_test_seam.h"
#include "tests/platform/olap/client_api_sandbox.h"
#include "tests/platform/olap/outline_fixture.h"
#include "tests/support/file_size_limit.h"
#ifdef OUTLINE_DELTA_TEST_REMOTE
#include "tests/support/loopback_service.h"
#endif

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Copies the text into a string of its own, so that a test can keep one refusal's message and
// compare it with the message of a later call.
std::string LastMessage() {
  return OlapGetLastMessage();
}

// Gives each test its own temporary folder, catalog copy, settings and client instance. Settings
// must exist before the interface is started, and TearDown ends the instance while the folder and
// the service are still there, since members are destroyed after TearDown.
class LoginApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests below damage, rewrite and replace files of the catalog, so they work on a copy and
    // leave the test data as it was.
    fs::copy(TEST_DATA_DIR "/catalog", catalog(), fs::copy_options::recursive);
    fs::create_directories(temp_.Path() / "config" / "olap");
    fs::create_directories(temp_.Path() / "machine");
    fs::create_directories(out());
#ifdef OUTLINE_DELTA_TEST_REMOTE
    // The service comes before the settings because the settings lines are asked of it. Its
    // catalog is named "main", which ExpectCatalogTrouble looks for, while the client knows the
    // server as "local" in both builds.
    service_ = std::make_unique<test_support::LoopbackService>(temp_.Path() / "service",
                                                               test_support::LoopbackConfiguration(
                                                                   {{ "main",
                                                                      catalog() }}));
    WriteSettings("[Servers]\n" + service_->SettingsLines("local"));
#else
    WriteSettings("[Servers]\nlocal = " + catalog().string() + "\n");
#endif
    // The folder is chosen after client.ini has been written and before the interface starts, so
    // that the instance works with this test's server list.
    olap_test::UseSettingsIn(temp_.Path());
    // A failed ASSERT in SetUp skips the test body but not TearDown, which then runs with whatever
    // instance_ holds.
    ASSERT_EQ(olap_test::StartClientApi(instance_), OLAP_OK);
  }
  void TearDown() override {
    // A fault armed for every call stays armed after the test that set it. Without this line the
    // fault on OlapLogin in the last test of this file would reach the next test run in the same
    // process.
    OlapTestClearFaults();
    // The status is not checked, because one test has already ended the instance by the time
    // TearDown runs.
    OlapTerm(instance_);
  }

  fs::path catalog() const {
    return temp_.Path() / "catalog";
  }
  fs::path out() const {
    return temp_.Path() / "out";
  }
  // The test of an unknown server expects this same path, below the test's folder, in the message.
  void WriteSettings(const std::string& text) {
    temp_.Write("config/olap/client.ini", text);
  }

  // Hands back the status unchecked, so that refusals can be tested with it too. The default
  // server is the name that SetUp writes into client.ini; the access value is received but not
  // looked at.
  OlapStatus Login(const char* user, const char* password, OlapHandle* context,
                   const char* server = "local") {
    int16_t access = 0;
    return OlapLogin(instance_, server, user, password, &access, context);
  }
  // Derives the password from the name: "bob" logs in with "bob-password". It uses EXPECT because
  // ASSERT cannot stand in a function that returns a value, so after a failure the test goes on
  // with the handle as it is.
  OlapHandle LoginAs(const std::string& user) {
    OlapHandle context = 0;
    EXPECT_EQ(Login(user.c_str(), (user + "-password").c_str(), &context), OLAP_OK)
        << LastMessage();
    return context;
  }
  OlapStatus AutoLogin(const char* user, const char* application, const char* database,
                       OlapHandle* context) {
    // The temporary string that holds the password lives until the end of the whole return
    // expression, so the pointer from c_str() is good for the length of the call.
    return OlapAutoLogin(instance_, "local", user, (std::string(user) + "-password").c_str(),
                         application, database, 1, nullptr, context);
  }

  // Listing takes two steps: the list call gives the count and leaves the items on the context,
  // then one OlapGetNextItem call fetches each of them in turn. The order in the result is the
  // order of the interface.
  std::vector<std::string> Applications(OlapHandle context) {
    // Starting at -1 means that a list call which fails without setting the count leads to no turn
    // of the loop.
    int16_t count = -1;
    EXPECT_EQ(OlapListApplications(context, &count), OLAP_OK) << LastMessage();
    std::vector<std::string> names;
    for (int16_t i = 0; i < count; ++i) {
      char item[OLAP_APPLICATION_NAME_SIZE];
      // Filled with 'x' so that bytes the call leaves unwritten show up in the padding check
      // below; for "Sample" the 6 letters must be followed by NULs up to the end of the item.
      std::memset(item, 'x', sizeof item);
      EXPECT_EQ(OlapGetNextItem(context, OLAP_ITEM_APPLICATION, item), OLAP_OK);
      names.emplace_back(item, strnlen(item, sizeof item));
      // The item is NUL-padded to its full width.
      EXPECT_EQ(std::string(item + names.back().size(), sizeof item - names.back().size()),
                std::string(sizeof item - names.back().size(), '\0'));
    }
    return names;
  }
  // A database item is two fixed-width fields in one buffer: the application name first, then, at
  // offset OLAP_APPLICATION_NAME_SIZE, the database name. Both are checked or read here, so a
  // shift of the second field would show.
  std::vector<std::string> Databases(OlapHandle context, const char* application) {
    int16_t count = -1;
    EXPECT_EQ(OlapListDatabases(context, application, &count), OLAP_OK) << LastMessage();
    std::vector<std::string> names;
    for (int16_t i = 0; i < count; ++i) {
      char item[OLAP_APPLICATION_NAME_SIZE + OLAP_DATABASE_NAME_SIZE];
      std::memset(item, 'x', sizeof item);
      EXPECT_EQ(OlapGetNextItem(context, OLAP_ITEM_DATABASE, item), OLAP_OK);
      EXPECT_STREQ(item, application);
      // strnlen is bounded by the width of the second field, so a name that fills it without a NUL
      // is still read correctly and not past the end.
      names.emplace_back(item + OLAP_APPLICATION_NAME_SIZE,
                         strnlen(item + OLAP_APPLICATION_NAME_SIZE, OLAP_DATABASE_NAME_SIZE));
    }
    return names;
  }
  // Returns application and database as a pair, two empty strings when nothing is active. The 'x'
  // filling makes sure that an empty name comes from a NUL the call has written and not from a
  // buffer that happened to be zero.
  std::pair<std::string, std::string> Active(OlapHandle context) {
    char application[OLAP_APPLICATION_NAME_SIZE];
    char database[OLAP_DATABASE_NAME_SIZE];
    std::memset(application, 'x', sizeof application);
    std::memset(database, 'x', sizeof database);
    EXPECT_EQ(
        OlapGetActive(context, application, sizeof application, database, sizeof database, nullptr),
        OLAP_OK)
        << LastMessage();
    return {application, database};
  }
  // Passes the database name twice, once as the place and once as the name of the object, because
  // a database's outline carries the name of the database. Requests where the two differ have to
  // call OlapGetObject directly.
  OlapStatus Fetch(OlapHandle context, const char* application, const char* database,
                   const fs::path& target) {
    return OlapGetObject(context, OLAP_OBJECT_OUTLINE, application, database, database,
                         target.c_str(), 0);
  }
  // Spells out the layout of the catalog on disk: the outline of Sample and Budget is
  // Sample/Budget/Budget.otl. It reads the file past the interface, as the measure for what a
  // fetch must deliver.
  std::string Outline(const std::string& application, const std::string& database) const {
    return test_support::FileContent(catalog() / application / database / (database + ".otl"));
  }

  // What the caller is told of a catalog that cannot be read: all of it by a
  // folder; by a service, only that the catalog cannot be used, the detail
  // going to the service's log.
  void ExpectCatalogTrouble(const std::string& detail) {
#ifdef OUTLINE_DELTA_TEST_REMOTE
    // "main" is the name under which SetUp handed the catalog to the service.
    EXPECT_THAT(LastMessage(), HasSubstr("the catalog \"main\" of the service cannot be used"));
    EXPECT_THAT(LastMessage(), Not(HasSubstr(detail)));
    EXPECT_THAT(service_->Log(), HasSubstr(detail));
#else
    EXPECT_THAT(LastMessage(), HasSubstr(detail));
#endif
  }

  // Declared before the service, so that it is destroyed after it: the service still has its
  // folder while it shuts down.
  test_support::TemporaryFolder temp_;
#ifdef OUTLINE_DELTA_TEST_REMOTE
  std::unique_ptr<test_support::LoopbackService> service_;
#endif
  OlapHandle instance_ = 0;
};

// One set of credentials with the status that both ways of logging in must give. The label becomes
// the end of the test's name, so it has to be unique in its table and made of letters, digits or
// underscores.
struct LoginCase {
  const char* label;
  const char* user;
  const char* password;
  OlapStatus status;
  // GoogleTest finds this by argument-dependent lookup and prints the label for the parameter;
  // otherwise it would dump the bytes of the struct.
  friend void PrintTo(const LoginCase& tried, std::ostream* os) { *os << tried.label; }
};

class LoginStatusTest : public LoginApiTest, public ::testing::WithParamInterface<LoginCase> {};

// Tries the same credentials through OlapLogin and OlapAutoLogin, so that the two cannot drift
// apart in what they accept.
TEST_P(LoginStatusTest, LoginAndAutoLoginAnswer) {
  const LoginCase& tried = GetParam();
  // Not zero to begin with, so that a refused login passes only if the call itself sets the handle
  // to 0.
  OlapHandle context = 12345;
  EXPECT_EQ(Login(tried.user, tried.password, &context), tried.status) << LastMessage();
  EXPECT_EQ(context != 0, tried.status == OLAP_OK);
  OlapHandle automatic = 12345;
  // Sample and Basic exist and are open to alice, so the account and the password alone decide the
  // status here.
  EXPECT_EQ(OlapAutoLogin(instance_, "local", tried.user, tried.password, "Sample", "Basic", 1,
                          nullptr, &automatic),
            tried.status)
      << LastMessage();
  EXPECT_EQ(automatic != 0, tried.status == OLAP_OK);
}

// The instance name, test and label make up names such as
// Credentials/LoginStatusTest.LoginAndAutoLoginAnswer/Valid. The pair "ALICE" with
// "alice-password" and "Alice" with "Alice-password" shows that letter case is ignored in the user
// name but counts in the password.
INSTANTIATE_TEST_SUITE_P(
    Credentials, LoginStatusTest,
    ::testing::Values(
        LoginCase{"Valid", "alice", "alice-password", OLAP_OK},
        LoginCase{"WrongPassword", "alice", "bob-password", OLAP_STATUS_INVALID_LOGIN},
        LoginCase{"EmptyPassword", "alice", "", OLAP_STATUS_INVALID_LOGIN},
        LoginCase{"UnknownUser", "zoe", "alice-password", OLAP_STATUS_INVALID_LOGIN},
        LoginCase{"EmptyUser", "", "", OLAP_STATUS_INVALID_LOGIN},
        // User names are matched as users.ini's section names are: letter case aside.
        LoginCase{"UserNameInAnyLetterCase", "ALICE", "alice-password", OLAP_OK},
        LoginCase{"UserNameInAnyLetterCaseWrongPassword", "Alice", "Alice-password",
                  OLAP_STATUS_INVALID_LOGIN},
        LoginCase{"UnsafeUserName", "../alice", "alice-password", OLAP_STATUS_INVALID_LOGIN},
        LoginCase{"Expired", "carol", "carol-password", OLAP_STATUS_PASSWORD_EXPIRED},
        // The password is checked before the user learns it must change.
        LoginCase{"ExpiredWrongPassword", "carol", "alice-password", OLAP_STATUS_INVALID_LOGIN},
        LoginCase{"FirstLogin", "dave", "dave-password", OLAP_STATUS_PASSWORD_CHANGE_REQUIRED}),
    [](const auto& info) { return std::string(info.param.label); });

// Requires the same status and the same text for a known and for an unknown user, so that a caller
// cannot tell from the answer which users exist. The same password is used for both, which leaves
// the user name as the one difference.
TEST_F(LoginApiTest, AWrongPasswordAndAnUnknownUserAreRefusedAlike) {
  OlapHandle context = 0;
  ASSERT_EQ(Login("alice", "wrong", &context), OLAP_STATUS_INVALID_LOGIN);
  // Kept as a copy because the next login replaces the last message.
  const std::string wrong_password = LastMessage();
  ASSERT_EQ(Login("nobody", "wrong", &context), OLAP_STATUS_INVALID_LOGIN);
  EXPECT_EQ(LastMessage(), wrong_password);
  EXPECT_THAT(wrong_password, Not(HasSubstr("alice")));
}

TEST_F(LoginApiTest, DisabledConnectionsRefuseEveryLogin) {
  // Written after SetUp has started the interface and, in the remote build, the service, so the
  // switch has to take effect without a restart.
  temp_.Write("catalog/catalog.ini", "connections = disabled\n");
  OlapHandle context = 0;
  EXPECT_EQ(Login("alice", "alice-password", &context), OLAP_STATUS_CONNECTIONS_DISABLED);
  EXPECT_THAT(LastMessage(), HasSubstr("connections are disabled"));
  EXPECT_EQ(AutoLogin("alice", "Sample", "Basic", &context), OLAP_STATUS_CONNECTIONS_DISABLED);
  // carol's old password is right and the new one is not empty, so this call would otherwise
  // succeed; the refusal comes from the switch alone.
  EXPECT_EQ(
      OlapLoginSetPassword(instance_, "local", "carol", "carol-password", "new", nullptr, &context),
      OLAP_STATUS_CONNECTIONS_DISABLED);
  EXPECT_EQ(context, 0u);
}

// The message has to give both the name that was asked for and the settings file in which it was
// looked up, so that the user knows where to add it.
TEST_F(LoginApiTest, AnUnknownServerIsNamed) {
  OlapHandle context = 0;
  EXPECT_EQ(Login("alice", "alice-password", &context, "elsewhere"), OLAP_STATUS_UNKNOWN_SERVER);
  EXPECT_THAT(LastMessage(), HasSubstr("no server named \"elsewhere\""));
  EXPECT_THAT(LastMessage(), HasSubstr((temp_.Path() / "config/olap/client.ini").string()));
}

// One way to damage the catalog and the detail that must be reported for it. In the remote build
// that detail is looked for in the service's log and must be absent from the caller's message.
struct BrokenCatalog {
  const char* label;
  // Takes the path as an argument because the copy's place is known only once the fixture of the
  // running test exists.
  std::function<void(const fs::path& catalog)> damage;
  const char* message;
  friend void PrintTo(const BrokenCatalog& tried, std::ostream* os) { *os << tried.label; }
};

class BrokenCatalogTest : public LoginApiTest,
                          public ::testing::WithParamInterface<BrokenCatalog> {};

TEST_P(BrokenCatalogTest, RefusesTheLoginWithACatalogError) {
  // The damage is done after SetUp, so it has to be noticed at login and not at the start. The
  // credentials used next are valid, which leaves the catalog as the one reason for a refusal.
  GetParam().damage(catalog());
  OlapHandle context = 0;
  EXPECT_EQ(Login("alice", "alice-password", &context), OLAP_STATUS_CATALOG_ERROR);
  ExpectCatalogTrouble(GetParam().message);
  EXPECT_EQ(context, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, BrokenCatalogTest,
    ::testing::Values(
        BrokenCatalog{"Missing", [](const fs::path& c) { fs::remove_all(c); }, "does not exist"},
        BrokenCatalog{"AFile",
                      [](const fs::path& c) {
                        // The folder has to go first, since a file cannot be created under a name
                        // that a folder holds.
                        fs::remove_all(c);
                        std::ofstream(c) << "x";
                      },
                      "is not a catalog: it is not a folder"},
        BrokenCatalog{"NoCatalogIni", [](const fs::path& c) { fs::remove(c / "catalog.ini"); },
                      "is not a catalog: it holds no catalog.ini file"},
        BrokenCatalog{"NoUsersIni", [](const fs::path& c) { fs::remove(c / "users.ini"); },
                      "has no users.ini"},
        BrokenCatalog{
            "BrokenUsersIni",
            [](const fs::path& c) { std::ofstream(c / "users.ini", std::ios::app) << "[x\n"; },
            "users.ini: line 18 is neither a [section] header nor a key = value"},
        BrokenCatalog{"LinkedUsersIni",
                      [](const fs::path& c) {
                        // The real file stays in the catalog with its contents unchanged, so the
                        // link leads to good data and is refused for being a link.
                        fs::rename(c / "users.ini", c / "real.ini");
                        fs::create_symlink(c / "real.ini", c / "users.ini");
                      },
                      "users.ini is a symbolic link"},
        BrokenCatalog{"PipeAsUsersIni",
                      [](const fs::path& c) {
                        // mkfifo fails if the name is taken, so the regular file is removed
                        // before.
                        fs::remove(c / "users.ini");
                        // Opening a pipe for reading normally waits for a writer, and none comes
                        // here. The case passes only if the login recognizes the pipe and answers
                        // instead of waiting.
                        mkfifo((c / "users.ini").c_str(), 0600);
                      },
                      "users.ini is not a regular file"}),
    [](const auto& info) { return std::string(info.param.label); });

// A target for an automatic login. The password is derived from the user name and so is right in
// each case; the status depends on the target or on the state of the account.
struct AutoLoginCase {
  const char* label;
  const char* user;
  const char* application;
  const char* database;
  OlapStatus status;
  friend void PrintTo(const AutoLoginCase& tried, std::ostream* os) { *os << tried.label; }
};

class AutoLoginTest : public LoginApiTest, public ::testing::WithParamInterface<AutoLoginCase> {};

TEST_P(AutoLoginTest, ChecksAndActivatesTheDatabase) {
  const AutoLoginCase& tried = GetParam();
  OlapHandle context = 0;
  // An ASSERT, because after an unexpected status the handle says nothing that the checks below
  // could use.
  ASSERT_EQ(AutoLogin(tried.user, tried.application, tried.database, &context), tried.status)
      << LastMessage();
  if (tried.status == OLAP_OK) {
    // The context must report just what was asked for, empty parts included: logging in with
    // "Finance" and "" gives the pair "Finance" and "".
    EXPECT_EQ(Active(context),
              std::make_pair(std::string(tried.application), std::string(tried.database)));
  } else {
    EXPECT_EQ(context, 0u);
  }
}

// Both names may be empty, or the database alone, but not the application alone. bob gets the same
// refusal for Finance, which exists, and for Secret, which does not, while alice, who may see
// every application, is told that a name was not found.
INSTANTIATE_TEST_SUITE_P(
    Targets, AutoLoginTest,
    ::testing::Values(
        AutoLoginCase{"Database", "alice", "Sample", "Basic", OLAP_OK},
        AutoLoginCase{"ApplicationOnly", "alice", "Finance", "", OLAP_OK},
        AutoLoginCase{"Nothing", "alice", "", "", OLAP_OK},
        AutoLoginCase{"Granted", "bob", "Sample", "Budget", OLAP_OK},
        AutoLoginCase{"NotGranted", "bob", "Finance", "Ledger", OLAP_STATUS_ACCESS_DENIED},
        // A hidden application is refused whether it exists or not.
        AutoLoginCase{"NotGrantedMissing", "bob", "Secret", "X", OLAP_STATUS_ACCESS_DENIED},
        AutoLoginCase{"MissingDatabase", "alice", "Sample", "Nope", OLAP_STATUS_NOT_FOUND},
        AutoLoginCase{"MissingApplication", "alice", "Nope", "Basic", OLAP_STATUS_NOT_FOUND},
        AutoLoginCase{"DatabaseWithoutApplication", "alice", "", "Basic",
                      OLAP_STATUS_INVALID_ARGUMENT},
        AutoLoginCase{"Traversal", "alice", "..", "catalog", OLAP_STATUS_INVALID_ARGUMENT},
        AutoLoginCase{"PasswordExpired", "carol", "Sample", "Basic", OLAP_STATUS_PASSWORD_EXPIRED}),
    [](const auto& info) { return std::string(info.param.label); });

// Goes from two refused changes, which must leave users.ini byte for byte as it was, to an
// accepted one, and then looks at the new file and at who can still log in.
TEST_F(LoginApiTest, PasswordChangeReplacesTheHashAndClearsMustChange) {
  const fs::path users = catalog() / "users.ini";
  const std::string before = test_support::FileContent(users);
  struct stat old_file {};
  // The inode number is remembered here to tell later whether the file was replaced.
  ASSERT_EQ(stat(users.c_str(), &old_file), 0);
  OlapHandle context = 0;

  EXPECT_EQ(
      OlapLoginSetPassword(instance_, "local", "carol", "wrong", "new-secret", nullptr, &context),
      OLAP_STATUS_INVALID_LOGIN);
  EXPECT_EQ(
      OlapLoginSetPassword(instance_, "local", "carol", "carol-password", "", nullptr, &context),
      OLAP_STATUS_INVALID_ARGUMENT);
  EXPECT_THAT(LastMessage(), HasSubstr("the new password is empty"));
  EXPECT_EQ(test_support::FileContent(users), before);

  ASSERT_EQ(OlapLoginSetPassword(instance_, "local", "carol", "carol-password", "new-secret",
                                 nullptr, &context),
            OLAP_OK)
      << LastMessage();
  // A successful change is also a login: carol gets a context although her password had expired.
  EXPECT_NE(context, 0u);

  const std::string after = test_support::FileContent(users);
  // Neither the new nor the old password may stand in the file as plain text.
  EXPECT_THAT(after, Not(HasSubstr("new-secret")));
  EXPECT_THAT(after, Not(HasSubstr("carol-password")));
  struct stat new_file {};
  ASSERT_EQ(stat(users.c_str(), &new_file), 0);
  // A file written anew and renamed over the old one has another inode number, while one rewritten
  // in place would keep its own. With a replacement, a reader finds either the old file or the new
  // one, not half of each.
  EXPECT_NE(new_file.st_ino, old_file.st_ino) << "users.ini must be replaced, not rewritten";
  // The mask drops the file type and keeps the permission and special bits; what remains must be
  // reading and writing for the owner and nothing else.
  EXPECT_EQ(new_file.st_mode & 07777, 0600u);
  for (const auto& entry : fs::directory_iterator(catalog())) {
    EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".tmp"))) << "temporary file left";
  }

  OlapHandle again = 0;
  // Before the change, a right password for carol was answered with OLAP_STATUS_PASSWORD_EXPIRED,
  // so a plain OLAP_OK shows that the mark is gone.
  EXPECT_EQ(Login("carol", "new-secret", &again), OLAP_OK) << "must-change is cleared";
  EXPECT_EQ(Login("carol", "carol-password", &again), OLAP_STATUS_INVALID_LOGIN);
  // The other entries must have come through the replacement of the file: both users log in with
  // their old passwords.
  LoginAs("alice");
  LoginAs("bob");
}

TEST_F(LoginApiTest, AFailedPasswordChangeKeepsUsersIniWhole) {
  const std::string before = test_support::FileContent(catalog() / "users.ini");
  OlapHandle context = 0;
  // Declared outside the block so that the status can be checked once the limit has ended.
  OlapStatus status = OLAP_OK;
  {
    // Too little room for the new users.ini, so that writing it fails partway. The limit ends with
    // the block, and the comparison and the login after it run without it.
    const test_support::FileSizeLimit limit(64);
    status = OlapLoginSetPassword(instance_, "local", "carol", "carol-password", "new-secret",
                                  nullptr, &context);
  }

  EXPECT_EQ(status, OLAP_STATUS_WRITE_FAILED);
  EXPECT_EQ(context, 0u);
  EXPECT_EQ(test_support::FileContent(catalog() / "users.ini"), before);
  // The old password is still accepted and still counts as expired, so neither the hash nor the
  // mark was changed.
  EXPECT_EQ(Login("carol", "carol-password", &context), OLAP_STATUS_PASSWORD_EXPIRED);
}

TEST_F(LoginApiTest, AfterLogoutEveryCallOnTheContextIsRefused) {
  const OlapHandle context = LoginAs("alice");
  ASSERT_EQ(OlapLogout(context), OLAP_OK);
  char application[OLAP_APPLICATION_NAME_SIZE];
  char database[OLAP_DATABASE_NAME_SIZE];
  int16_t count = 0;
  // Brings calls with different arguments to one shape, a handle in and a status out, so that the
  // loop can try each bad handle on each of them. The buffers and the count are captured by
  // reference and must outlive the list.
  const std::vector<std::pair<const char*, std::function<OlapStatus(OlapHandle)>>> calls = {
      {"GetActive",
       [&](OlapHandle h) {
         return OlapGetActive(h, application, sizeof application, database, sizeof database,
                              nullptr);
       }},
      {"SetActive", [](OlapHandle h) { return OlapSetActive(h, "Sample", "Basic", nullptr); }},
      {"SetActiveNothing", [](OlapHandle h) { return OlapSetActive(h, "", "", nullptr); }},
      {"ListApplications", [&](OlapHandle h) { return OlapListApplications(h, &count); }},
      {"ListDatabases", [&](OlapHandle h) { return OlapListDatabases(h, "Sample", &count); }},
      {"GetNextItem",
       [&](OlapHandle h) { return OlapGetNextItem(h, OLAP_ITEM_APPLICATION, application); }},
      {"GetObject", [&](OlapHandle h) { return Fetch(h, "Sample", "Basic", out() / "x.otl"); }},
      {"Logout", [](OlapHandle h) { return OlapLogout(h); }},
  };
  OlapHandle local = 0;
  ASSERT_EQ(OlapCreateLocalContext(instance_, "", "", &local), OLAP_OK);
  for (const auto& [name, call] : calls) {
    // The handles stand for five mistakes: a login that has ended, zero, the largest value, a live
    // handle of another kind, and a number close to a real one that was not given out here.
    for (OlapHandle handle :
         {context, OlapHandle{0}, OlapHandle{0xFFFFFFFFu}, instance_, OlapHandle{context + 1000}}) {
      EXPECT_EQ(call(handle), OLAP_STATUS_BAD_HANDLE) << name << " on " << std::hex << handle;
    }
    // A local context is alive but is no login: only the item call accepts it.
    if (std::string(name) != "GetNextItem") {
      EXPECT_EQ(call(local), OLAP_STATUS_BAD_HANDLE) << name << " on the local context";
    }
  }
  // The refused fetches must not have created their target either.
  EXPECT_FALSE(fs::exists(out() / "x.otl"));
}

TEST_F(LoginApiTest, TerminatingTheInstanceEndsItsLogins) {
  const OlapHandle context = LoginAs("alice");
  // Ends the instance without logging out first. TearDown ends it a second time.
  ASSERT_EQ(OlapTerm(instance_), OLAP_OK);
  int16_t count = 0;
  EXPECT_EQ(OlapListApplications(context, &count), OLAP_STATUS_BAD_HANDLE);
  OlapHandle again = 0;
  EXPECT_EQ(Login("alice", "alice-password", &again), OLAP_STATUS_BAD_HANDLE);
}

TEST_F(LoginApiTest, ListingsShowOnlyWhatTheUserMaySee) {
  // Neither links, files nor folders with names the catalog refuses are listed.
  fs::create_symlink(catalog() / "Finance", catalog() / "Linked");
  // These entries are put beside the real ones before alice logs in. She may see every
  // application, so whatever is missing from her lists is missing because of its kind or name and
  // not for lack of a grant.
  fs::create_directories(catalog() / "bad,name");
  fs::create_symlink(catalog() / "Sample" / "Basic", catalog() / "Sample" / "Alias");
  std::ofstream(catalog() / "Sample" / "notes.txt") << "x";

  const OlapHandle alice = LoginAs("alice");
  EXPECT_THAT(Applications(alice), ElementsAre("Finance", "Sample"));
  EXPECT_THAT(Databases(alice, "Sample"), ElementsAre("Basic", "Budget"));
  EXPECT_THAT(Databases(alice, "Finance"), ElementsAre("Ledger"));

  const OlapHandle bob = LoginAs("bob");
  EXPECT_THAT(Applications(bob), ElementsAre("Sample"));
  // Starts at 5, so the 0 expected below must have been written by the refused call.
  int16_t count = 5;
  EXPECT_EQ(OlapListDatabases(bob, "Finance", &count), OLAP_STATUS_ACCESS_DENIED);
  EXPECT_EQ(count, 0);
  char item[OLAP_APPLICATION_NAME_SIZE + OLAP_DATABASE_NAME_SIZE];
  EXPECT_EQ(OlapGetNextItem(bob, OLAP_ITEM_DATABASE, item), OLAP_STATUS_NO_MORE_ITEMS)
      << "a refused listing leaves no items behind";
  // alice may see every application and is therefore told that "Nope" does not exist, whereas a
  // name with a path in it is refused as an argument.
  EXPECT_EQ(OlapListDatabases(alice, "Nope", &count), OLAP_STATUS_NOT_FOUND);
  EXPECT_EQ(OlapListDatabases(alice, "../catalog", &count), OLAP_STATUS_INVALID_ARGUMENT);
}

TEST_F(LoginApiTest, AChangedGrantCountsForLiveContexts) {
  const OlapHandle bob = LoginAs("bob");
  std::string users = test_support::FileContent(catalog() / "users.ini");
  const std::string granted = "[bob]";
  // Searches from "[bob]" onward, so that an equal line of an earlier user stays untouched. If the
  // text is not there, replace throws std::out_of_range and the test fails instead of passing with
  // an unchanged file.
  users.replace(users.find("applications = Sample", users.find(granted)),
                std::string("applications = Sample").size(), "applications = Finance");
  temp_.Write("catalog/users.ini", users);
  // The same handle as before, without a new login: the grant has to be read again for the listing
  // and for the fetch.
  EXPECT_THAT(Applications(bob), ElementsAre("Finance"));
  EXPECT_EQ(Fetch(bob, "Sample", "Basic", out() / "x.otl"), OLAP_STATUS_ACCESS_DENIED);
}

TEST_F(LoginApiTest, ActiveDatabaseIsEmptyAfterLoginAndFollowsSetActive) {
  const OlapHandle bob = LoginAs("bob");
  EXPECT_EQ(Active(bob), std::make_pair(std::string(), std::string()));
  ASSERT_EQ(OlapSetActive(bob, "Sample", "Budget", nullptr), OLAP_OK) << LastMessage();
  EXPECT_EQ(Active(bob), std::make_pair(std::string("Sample"), std::string("Budget")));

  // Three kinds of refusal in a row, by grant, by existence and by form of the name; after them
  // the pair set above must still be active.
  EXPECT_EQ(OlapSetActive(bob, "Finance", "Ledger", nullptr), OLAP_STATUS_ACCESS_DENIED);
  EXPECT_EQ(OlapSetActive(bob, "Sample", "Nope", nullptr), OLAP_STATUS_NOT_FOUND);
  EXPECT_EQ(OlapSetActive(bob, "Sample/..", "Basic", nullptr), OLAP_STATUS_INVALID_ARGUMENT);
  EXPECT_EQ(Active(bob), std::make_pair(std::string("Sample"), std::string("Budget")))
      << "a refused SetActive changes nothing";

  int16_t access = 0;
  // Two empty names are a valid request that clears the active database. This call also passes a
  // variable for the access value, where the calls above pass null.
  ASSERT_EQ(OlapSetActive(bob, "", "", &access), OLAP_OK);
  EXPECT_EQ(Active(bob), std::make_pair(std::string(), std::string()));
}

TEST_F(LoginApiTest, GetActiveRefusesBuffersTooSmall) {
  OlapHandle context = 0;
  ASSERT_EQ(AutoLogin("alice", "Sample", "Budget", &context), OLAP_OK);
  char application[OLAP_APPLICATION_NAME_SIZE];
  char database[6];  // "Budget" needs 7 bytes with its NUL
  EXPECT_EQ(
      OlapGetActive(context, application, sizeof application, database, sizeof database, nullptr),
      OLAP_STATUS_BUFFER_TOO_SMALL);
  // Exactly the 6 letters and the NUL: together with the buffer of 6 above, this pins the limit
  // from both sides.
  char fits[7];
  EXPECT_EQ(OlapGetActive(context, application, sizeof application, fits, sizeof fits, nullptr),
            OLAP_OK);
  EXPECT_STREQ(fits, "Budget");
}

TEST_F(LoginApiTest, GetObjectCopiesTheOutlineReplacingTheLocalFile) {
  const OlapHandle bob = LoginAs("bob");
  const fs::path target = out() / "Outline1.otl";
  // The stream is a temporary that is closed at the end of the statement, so the text is on disk
  // before the fetch begins.
  std::ofstream(target) << "a stale outline that is longer than the one fetched, to be replaced "
                           "entirely rather than overwritten from the start";
  ASSERT_EQ(Fetch(bob, "Sample", "Budget", target), OLAP_OK) << LastMessage();
  EXPECT_EQ(test_support::FileContent(target), Outline("Sample", "Budget"));
  // Fetches a second outline over the first, so a file the interface has made itself must be
  // replaceable as well.
  ASSERT_EQ(Fetch(bob, "Sample", "Basic", target), OLAP_OK) << LastMessage();
  EXPECT_EQ(test_support::FileContent(target), Outline("Sample", "Basic"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(out())) left.push_back(entry.path().filename());
  // The target has to be the one entry in the folder; a temporary file left beside it would fail
  // the comparison.
  EXPECT_THAT(left, ElementsAre("Outline1.otl"));
}

// A request that must be refused, with a part of the message that must explain it. Type and object
// name are fields of their own because Fetch fixes both.
struct FetchCase {
  const char* label;
  int16_t object_type;
  const char* application;
  const char* database;
  const char* object_name;
  OlapStatus status;
  const char* message;
  friend void PrintTo(const FetchCase& tried, std::ostream* os) { *os << tried.label; }
};

class FetchRefusalTest : public LoginApiTest, public ::testing::WithParamInterface<FetchCase> {};

// The target exists with known contents before the call, so that a refusal which had already
// emptied or removed it would be noticed.
TEST_P(FetchRefusalTest, LeavesTheLocalFileAlone) {
  const FetchCase& tried = GetParam();
  const OlapHandle bob = LoginAs("bob");
  const fs::path target = out() / "kept.otl";
  std::ofstream(target) << "kept";
  EXPECT_EQ(OlapGetObject(bob, tried.object_type, tried.application, tried.database,
                          tried.object_name, target.c_str(), 0),
            tried.status);
  EXPECT_THAT(LastMessage(), HasSubstr(tried.message));
  EXPECT_EQ(test_support::FileContent(target), "kept");
}

// NotGranted names an existing database, so the refusal is one of access. The other four cases
// stay in Sample, which bob may see, and so reach the check they are meant for.
INSTANTIATE_TEST_SUITE_P(
    Requests, FetchRefusalTest,
    ::testing::Values(FetchCase{"NotGranted", 1, "Finance", "Ledger", "Ledger",
                                OLAP_STATUS_ACCESS_DENIED,
                                "user \"bob\" may not see the application \"Finance\""},
                      FetchCase{"MissingDatabase", 1, "Sample", "Nope", "Nope",
                                OLAP_STATUS_NOT_FOUND, "there is no database \"Nope\""},
                      FetchCase{"OtherObjectName", 1, "Sample", "Basic", "Budget",
                                OLAP_STATUS_NOT_FOUND, "holds no outline named \"Budget\""},
                      FetchCase{"OtherObjectType", 2, "Sample", "Basic", "Basic",
                                OLAP_STATUS_INVALID_ARGUMENT, "object type 2"},
                      FetchCase{"NoDatabase", 1, "Sample", "", "", OLAP_STATUS_INVALID_ARGUMENT,
                                "no application or database named"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LoginApiTest, GetObjectReportsATargetItCannotWrite) {
  const OlapHandle bob = LoginAs("bob");
  // The missing parent folder is reported and not created.
  EXPECT_EQ(Fetch(bob, "Sample", "Basic", out() / "missing" / "x.otl"), OLAP_STATUS_WRITE_FAILED);
  EXPECT_THAT(LastMessage(), HasSubstr("does not exist"));
  // The target is a folder with something in it, which must be neither replaced nor emptied.
  fs::create_directories(out() / "folder" / "inside");
  EXPECT_EQ(Fetch(bob, "Sample", "Basic", out() / "folder"), OLAP_STATUS_WRITE_FAILED);
  EXPECT_TRUE(fs::exists(out() / "folder" / "inside"));
  // Joining an empty name gives a path that ends in a separator and so names no file; this is
  // refused as an argument, before it can become a failure to write.
  EXPECT_EQ(Fetch(bob, "Sample", "Basic", out() / ""), OLAP_STATUS_INVALID_ARGUMENT);
}

// Names for an application and a database, and what to plant in the catalog before they are used.
// The function gets both the catalog and the folder outside it.
struct TraversalCase {
  const char* label;
  std::function<void(const fs::path& catalog, const fs::path& outside)> plant;
  const char* application;
  const char* database;
  OlapStatus status;
  friend void PrintTo(const TraversalCase& tried, std::ostream* os) { *os << tried.label; }
};

class TraversalTest : public LoginApiTest, public ::testing::WithParamInterface<TraversalCase> {};

// alice may see every application, so that only the catalog's own guard
// stands between these names and the files outside it.
TEST_P(TraversalTest, NeverReachesOutsideTheCatalog) {
  const TraversalCase& tried = GetParam();
  const fs::path outside = temp_.Path() / "outside";
  // Lays out a real outline in the catalog's own pattern outside the catalog. With
  // "../outside/Secret" as application and "Secret" as database, plain joining of paths would
  // arrive at this very file, so the refusal is not due to a missing target.
  fs::create_directories(outside / "Secret" / "Secret");
  std::ofstream(outside / "Secret" / "Secret" / "Secret.otl") << "secret outline";
  std::ofstream(outside / "Secret.otl") << "secret outline";
  tried.plant(catalog(), outside);

  const OlapHandle alice = LoginAs("alice");
  const fs::path target = out() / "fetched.otl";
  EXPECT_EQ(
      OlapGetObject(alice, 1, tried.application, tried.database, tried.database, target.c_str(), 0),
      tried.status)
      << LastMessage();
  EXPECT_FALSE(fs::exists(target));
  // Making such a database active must be answered with the same status as fetching from it.
  EXPECT_EQ(OlapSetActive(alice, tried.application, tried.database, nullptr), tried.status);
}

// For the cases in which the name alone is the test. An empty std::function would throw when
// called, so they need a function that does nothing.
void NothingPlanted(const fs::path&, const fs::path&) {}

// Names of a bad form are refused as arguments. "Secret" is a well-formed name, so the two linked
// cases get further and are refused with OLAP_STATUS_ACCESS_DENIED because of the link.
INSTANTIATE_TEST_SUITE_P(
    Names, TraversalTest,
    ::testing::Values(TraversalCase{"DotDotApplication", NothingPlanted, "..", "outside",
                                    OLAP_STATUS_INVALID_ARGUMENT},
                      TraversalCase{"DotDotDatabase", NothingPlanted, "Sample", "..",
                                    OLAP_STATUS_INVALID_ARGUMENT},
                      TraversalCase{"SlashInApplication", NothingPlanted, "../outside/Secret",
                                    "Secret", OLAP_STATUS_INVALID_ARGUMENT},
                      TraversalCase{"SlashInDatabase", NothingPlanted, "Sample",
                                    "../../outside/Secret/Secret", OLAP_STATUS_INVALID_ARGUMENT},
                      TraversalCase{"AbsoluteApplication", NothingPlanted, "/etc", "passwd",
                                    OLAP_STATUS_INVALID_ARGUMENT},
                      TraversalCase{"Backslash", NothingPlanted, "Sample\\..", "Basic",
                                    OLAP_STATUS_INVALID_ARGUMENT},
                      TraversalCase{"ControlCharacter", NothingPlanted, "Sample\n", "Basic",
                                    OLAP_STATUS_INVALID_ARGUMENT},
                      TraversalCase{"LinkedApplication",
                                    [](const fs::path& c, const fs::path& o) {
                                      // Behind this link the path Secret/Secret/Secret.otl leads
                                      // to the outline planted outside.
                                      fs::create_symlink(o / "Secret", c / "Secret");
                                    },
                                    "Secret", "Secret", OLAP_STATUS_ACCESS_DENIED},
                      TraversalCase{"LinkedDatabase",
                                    [](const fs::path& c, const fs::path& o) {
                                      fs::create_symlink(o / "Secret" / "Secret",
                                                         c / "Sample" / "Secret");
                                    },
                                    "Sample", "Secret", OLAP_STATUS_ACCESS_DENIED}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LoginApiTest, ALinkedOutlineFileIsNotCopied) {
  const fs::path outside = temp_.Path() / "secret.otl";
  std::ofstream(outside) << "secret outline";
  // The symbolic link needs the name to be free. Here the folders are real and just the last step,
  // the outline file, leads outside.
  fs::remove(catalog() / "Sample" / "Basic" / "Basic.otl");
  fs::create_symlink(outside, catalog() / "Sample" / "Basic" / "Basic.otl");
  const OlapHandle alice = LoginAs("alice");
  EXPECT_EQ(Fetch(alice, "Sample", "Basic", out() / "x.otl"), OLAP_STATUS_ACCESS_DENIED);
  EXPECT_THAT(LastMessage(), HasSubstr("is a symbolic link"));
  EXPECT_FALSE(fs::exists(out() / "x.otl"));
}

TEST_F(LoginApiTest, APipeInPlaceOfAnOutlineDoesNotHang) {
  fs::remove(catalog() / "Sample" / "Basic" / "Basic.otl");
  // mkfifo reports failure by its return value, where the std::filesystem calls around it throw,
  // so it is checked.
  ASSERT_EQ(mkfifo((catalog() / "Sample" / "Basic" / "Basic.otl").c_str(), 0600), 0);
  const OlapHandle alice = LoginAs("alice");
  // The call has to return at all, since nobody writes to the pipe. The status differs from that
  // of a linked outline: a pipe is trouble with the catalog, not a matter of access.
  EXPECT_EQ(Fetch(alice, "Sample", "Basic", out() / "x.otl"), OLAP_STATUS_CATALOG_ERROR);
  ExpectCatalogTrouble("is not a regular file");
}

TEST_F(LoginApiTest, AnInjectedFaultFailsTheChosenCallOnly) {
  const OlapHandle alice = LoginAs("alice");
  // The 1 means the next call of this function; after it has failed, the listing below works again
  // with no need to clear anything.
  OlapTestFailNthCall("OlapListApplications", 1, OLAP_STATUS_REINITIALIZE);
  // A real refusal sets the count to 0, as the listing test shows, so the 7 that stays tells an
  // injected fault from a refusal.
  int16_t count = 7;
  EXPECT_EQ(OlapListApplications(alice, &count), OLAP_STATUS_REINITIALIZE);
  EXPECT_EQ(count, 7) << "an injected fault does nothing else";
  EXPECT_THAT(Applications(alice), ElementsAre("Finance", "Sample"));

  // Comes after the login this test needs, because from here on each login fails until TearDown
  // clears the fault.
  OlapTestFailEveryCall("OlapLogin", OLAP_STATUS_REINITIALIZE);
  OlapHandle context = 99;
  EXPECT_EQ(Login("alice", "alice-password", &context), OLAP_STATUS_REINITIALIZE);
  EXPECT_EQ(context, 99u);
}

}  // namespace
