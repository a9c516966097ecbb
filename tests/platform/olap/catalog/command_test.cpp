// The command's forms, messages and exit statuses, run in this process with a
// scripted password source; tool_test runs the built program.
#include "platform/olap/catalog/command.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/file_descriptor.h"
#include "platform/olap/catalog/directory.h"
#include "platform/olap/catalog/password_hash.h"
#include "platform/olap/catalog/settings.h"
#include "platform/olap/catalog/users.h"
#include "platform/olap/outline/loader.h"
#include "tests/platform/olap/outline_fixture.h"
#include "tests/support/file_size_limit.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// This text is compared byte for byte with the stored copy, so its line breaks and indentation
// count as much as its one dimension.
constexpr char kOutline[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<outline version=\"1\">\n"
    "  <dimension name=\"Year\"><member name=\"Jan\"/></dimension>\n</outline>\n";
// It differs from kOutline in its whole text, so a replaced outline can be told from one that was
// left alone.
constexpr char kOtherOutline[] =
    "<outline><dimension name=\"Market\"><member name=\"East\"/></dimension></outline>\n";
// The dimension has no name. A test first asserts that ValidateOutlineFile rejects this text, then
// expects the same message from the command.
constexpr char kInvalidOutline[] = "<outline>\n  <dimension/>\n</outline>\n";

// The status is what RunCatalogCommand returned, and the two strings hold the whole of what it
// wrote to its output and error streams.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Users named "empty" get an empty password, "nul" one holding a NUL byte,
// "silent" none at all; every other user gets "<name>-pw".
bool ScriptedPassword(std::string_view user, std::string& password, std::string& error) {
  // Returning false means that no password was obtained. The text set here has to reach the
  // command's error output, where the NoPassword case looks for "the input ended".
  if (user == "silent") {
    error = "no password was given: the input ended";
    return false;
  }
  // The length 6 counts n, u, l, the NUL byte, p and w. Without it the string would end at the NUL
  // byte and hold just "nul", and the refusal of such a password would not be tested.
  password = user == "empty" ? ""
             : user == "nul" ? std::string("nul\0pw", 6)
                             : std::string(user) + "-pw";
  return true;
}

// Gives a test its own temporary folder with three outline files. The catalog itself is not made
// here, so that tests of init, and tests that nothing gets created, start without one; the others
// call MakeCatalog first.
class CatalogCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    good_ = temp_.Write("good.otl", kOutline);
    other_ = temp_.Write("other.otl", kOtherOutline);
    invalid_ = temp_.Write("invalid.otl", kInvalidOutline);
  }

  // Runs one command in this process and collects what it returned and wrote. The parameter tables
  // are built before the temporary folder is known, so they hold the placeholders CAT, GOOD and
  // INVALID, which are turned into real paths here. The arguments are taken by value because they
  // are rewritten.
  Outcome Run(std::vector<std::string> arguments) {
    for (std::string& argument : arguments) {
      // Just the prefix is replaced, so "CAT/Sample" becomes the path of the folder Sample in the
      // catalog. An argument that begins with "CAT" in capitals for another reason would be
      // rewritten too, so names in these tests must not begin so.
      if (argument.starts_with("CAT")) argument.replace(0, 3, catalog().string());
      // GOOD and INVALID must be the whole argument, unlike CAT. The other outline has no
      // placeholder; tests pass other_ itself.
      if (argument == "GOOD") argument = good_;
      if (argument == "INVALID") argument = invalid_;
    }
    std::ostringstream out, err;
    const int status = RunCatalogCommand(arguments, out, err, ScriptedPassword);
    return {status, out.str(), err.str()};
  }
  // A catalog with the application Sample (database Basic) and the user ann.
  void MakeCatalog() {
    // A failed ASSERT leaves this helper but not the test that called it, which then runs on
    // without a complete catalog; the first failure reported is the one to look at. The order
    // matters, since the later commands need the catalog that init makes.
    ASSERT_EQ(Run({"init", "CAT"}).status, 0);
    ASSERT_EQ(Run({"add-database", "CAT", "Sample", "Basic", "GOOD"}).status, 0);
    ASSERT_EQ(Run({"add-user", "CAT", "ann"}).status, 0);
  }
  // Reads and parses users.ini anew at each call, so the result shows what the last command left
  // on disk. An entry looked up in the returned temporary should be used within the same
  // expression or copied.
  UsersFile Users() const {
    std::string error;
    std::optional<UsersFile> users =
        UsersFile::Parse(test_support::FileContent(catalog() / "users.ini"), error);
    EXPECT_TRUE(users) << error;
    // EXPECT_TRUE records a failure but does not leave the function, so a value has to be returned
    // after a failed parse as well.
    return users ? *users : *UsersFile::Parse("", error);
  }

  // This is a path alone; the folder exists once init has run.
  fs::path catalog() const { return temp_.Path() / "catalog"; }

  test_support::TemporaryFolder temp_;
  std::string good_, other_, invalid_;
};

// The line break after a form in the expected text makes sure that nothing follows it on its line,
// so a form that gained an argument would fail here.
TEST_F(CatalogCommandTest, HelpNamesEveryForm) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* form : {"init [--group GROUP] DIR", "list DIR", "add-database DIR APP DB FILE",
                           "remove-database DIR APP DB", "add-user DIR USER", "passwd DIR USER",
                           "remove-user DIR USER", "must-change DIR USER expired|first-login|no",
                           "grant DIR USER APPS", "revoke DIR USER APPS",
                           "connections DIR enabled|disabled", "--help | --version"}) {
    EXPECT_THAT(help.out, HasSubstr("outline-delta-catalog " + std::string(form) + "\n"));
  }
}

// The message is the part between the program's name and the closing hint to --help; the test adds
// both around it and compares the whole line.
struct UsageCase {
  std::vector<std::string> arguments;
  const char* message;
  // GoogleTest finds this function through the type of its argument and prints the message for a
  // failing case, where it would otherwise dump the bytes of the struct.
  friend void PrintTo(const UsageCase& tried, std::ostream* os) { *os << tried.message; }
};

class CatalogCommandUsageTest : public CatalogCommandTest,
                                public ::testing::WithParamInterface<UsageCase> {};

// No catalog is made beforehand. Status 2 instead of 1 thus also shows that the command line is
// judged before the catalog is looked for.
TEST_P(CatalogCommandUsageTest, ExitsWithTwoAndOneLine) {
  const Outcome run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "outline-delta-catalog: " + std::string(GetParam().message) +
                         " (see outline-delta-catalog --help)\n");
  // This matters most for the init cases: a surplus argument, or --group after the folder, must be
  // noticed before the folder is made.
  EXPECT_FALSE(fs::exists(catalog()));
}

// The cases cover missing, surplus and misplaced arguments and words outside a fixed set. --help
// and --version count just when they stand alone; with a further argument they are unknown
// commands. The list " , " splits at its comma into two blank pieces, which leaves no application,
// so it is refused like the empty list.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CatalogCommandUsageTest,
    ::testing::Values(
        UsageCase{{}, "no command given"},
        UsageCase{{"create", "CAT"}, "unknown command \"create\""},
        UsageCase{{"--help", "init"}, "unknown command \"--help\""},
        UsageCase{{"init"}, "usage: outline-delta-catalog init [--group GROUP] DIR"},
        UsageCase{{"init", "CAT", "more"}, "usage: outline-delta-catalog init [--group GROUP] DIR"},
        UsageCase{{"init", "CAT", "--group", "staff"},
                  "usage: outline-delta-catalog init [--group GROUP] DIR"},
        UsageCase{{"list"}, "usage: outline-delta-catalog list DIR"},
        UsageCase{{"remove-database", "CAT", "Sample"},
                  "usage: outline-delta-catalog remove-database DIR APP DB"},
        UsageCase{{"passwd", "CAT", "ann", "secret"},
                  "usage: outline-delta-catalog passwd DIR USER"},
        UsageCase{{"remove-user", "CAT"}, "usage: outline-delta-catalog remove-user DIR USER"},
        UsageCase{{"revoke", "CAT", "ann"}, "usage: outline-delta-catalog revoke DIR USER APPS"},
        UsageCase{{"grant", "CAT", "ann", " , "},
                  "grant takes one application or more (APP,APP...), or *"},
        UsageCase{{"revoke", "CAT", "ann", ""},
                  "revoke takes one application or more (APP,APP...), or *"},
        UsageCase{{"--version", "CAT"}, "unknown command \"--version\""},
        UsageCase{{"add-database", "CAT", "Sample", "GOOD"},
                  "usage: outline-delta-catalog add-database DIR APP DB FILE"},
        // A password is never taken from the command line.
        UsageCase{{"add-user", "CAT", "ann", "secret"},
                  "usage: outline-delta-catalog add-user DIR USER"},
        UsageCase{{"grant", "CAT", "ann"}, "usage: outline-delta-catalog grant DIR USER APPS"},
        UsageCase{{"must-change", "CAT", "ann", "yes"},
                  "must-change takes expired, first-login or no, not \"yes\""},
        UsageCase{{"connections", "CAT", "off"},
                  "connections takes enabled or disabled, not \"off\""}));

// The label becomes part of the test's name, and the message is a piece of the expected error, not
// the whole of it.
struct FailureCase {
  const char* label;
  std::vector<std::string> arguments;
  const char* message;
  friend void PrintTo(const FailureCase& tried, std::ostream* os) { *os << tried.label; }
};

class CatalogCommandFailureTest : public CatalogCommandTest,
                                  public ::testing::WithParamInterface<FailureCase> {};

// Here the command line is well formed and the catalog or a value in it is the obstacle, hence
// status 1. The users file is read before and after, so even a rewrite that altered one byte would
// be noticed.
TEST_P(CatalogCommandFailureTest, ExitsWithOneAndOneLineAndChangesNothing) {
  MakeCatalog();
  const std::string users_before = test_support::FileContent(catalog() / "users.ini");
  const Outcome run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, StartsWith("outline-delta-catalog: "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  EXPECT_THAT(run.err, EndsWith("\n"));
  // Together with the check that the text ends in a line break, a count of one means exactly one
  // line: no warning before the error and no second error after it.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(test_support::FileContent(catalog() / "users.ini"), users_before);
  // Several cases name New as the application or folder to make, with a bad database name, a
  // missing outline or an unknown group. None of them may leave that folder behind.
  EXPECT_FALSE(fs::exists(catalog() / "New"));
}

// "CAT/Sample" serves as a folder that exists but is no catalog, which is a different failure from
// a folder that is missing. The function at the end names each test after its label, as in
// ".../InitNotEmpty", so labels must be unique and hold letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CatalogCommandFailureTest,
    ::testing::Values(
        FailureCase{"InitNotEmpty", {"init", "CAT"}, "exists and is not empty"},
        FailureCase{
            "NotACatalog", {"add-database", "CAT/Sample", "New", "Db", "GOOD"}, "is not a catalog"},
        FailureCase{"DotDotApplication",
                    {"add-database", "CAT", "..", "Db", "GOOD"},
                    "application name \"..\" is not allowed"},
        FailureCase{"SlashInDatabase",
                    {"add-database", "CAT", "New", "a/b", "GOOD"},
                    "database name \"a/b\" holds the character '/'"},
        FailureCase{
            "MissingOutline", {"add-database", "CAT", "New", "Db", "CAT/none.otl"}, "none.otl"},
        FailureCase{"NoPassword", {"add-user", "CAT", "silent"}, "the input ended"},
        FailureCase{"EmptyPassword", {"add-user", "CAT", "empty"}, "the password is empty"},
        FailureCase{"NulInPassword", {"add-user", "CAT", "nul"}, "the password holds a NUL byte"},
        FailureCase{"BadUserName", {"add-user", "CAT", "a]b"}, "holds the character ']'"},
        FailureCase{"MustChangeUnknownUser",
                    {"must-change", "CAT", "zoe", "expired"},
                    "there is no user \"zoe\" in the catalog"},
        FailureCase{"GrantUnknownUser", {"grant", "CAT", "zoe", "*"}, "there is no user \"zoe\""},
        FailureCase{
            "GrantBadName", {"grant", "CAT", "ann", "Sample,../x"}, "holds the character '/'"},
        FailureCase{
            "GrantStarAmongNames", {"grant", "CAT", "ann", "Sample,*"}, "\"*\" is not allowed"},
        FailureCase{"ConnectionsNotACatalog",
                    {"connections", "CAT/Sample", "disabled"},
                    "is not a catalog"},
        FailureCase{"InitUnknownGroup",
                    {"init", "--group", "no group of this name", "CAT/New"},
                    "there is no group \"no group of this name\""},
        FailureCase{"ListNotACatalog", {"list", "CAT/Sample"}, "is not a catalog"},
        FailureCase{"RemoveUnknownDatabase",
                    {"remove-database", "CAT", "Sample", "None"},
                    "there is no database \"None\""},
        FailureCase{"RemoveDatabaseOfUnknownApplication",
                    {"remove-database", "CAT", "New", "Basic"},
                    "there is no application \"New\""},
        FailureCase{"RemoveDatabaseBadName",
                    {"remove-database", "CAT", "Sample", ".."},
                    "database name \"..\" is not allowed"},
        FailureCase{"RemoveUnknownUser", {"remove-user", "CAT", "zoe"}, "there is no user \"zoe\""},
        FailureCase{"RevokeUnknownUser", {"revoke", "CAT", "zoe", "*"}, "there is no user \"zoe\""},
        FailureCase{
            "RevokeBadName", {"revoke", "CAT", "ann", "Sample,a;b"}, "holds the character ';'"},
        FailureCase{"PasswdUnknownUser", {"passwd", "CAT", "zoe"}, "there is no user \"zoe\""},
        FailureCase{"PasswdBadUserName", {"passwd", "CAT", "a[b"}, "holds the character '['"},
        FailureCase{"PasswdNotACatalog", {"passwd", "CAT/Sample", "ann"}, "is not a catalog"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogCommandTest, AddUserChecksTheCatalogBeforeAskingForThePassword) {
  // The password source sets this flag and, as the value of the assignment is true, reports
  // success in the same statement. With no catalog made, the command has to fail before it calls
  // the source.
  bool asked = false;
  std::ostringstream out, err;
  const int status =
      RunCatalogCommand({"add-user", catalog().string(), "ann"}, out, err,
                        [&](std::string_view, std::string&, std::string&) { return asked = true; });
  EXPECT_EQ(status, 1);
  EXPECT_THAT(err.str(), HasSubstr("does not exist"));
  EXPECT_FALSE(asked);
}

TEST_F(CatalogCommandTest, AnInvalidOutlineIsRefusedWithTheReadersMessage) {
  MakeCatalog();
  std::string reader_message;
  // The reader is asked directly first, with the same path that Run puts in for INVALID, so a
  // message that holds the path still compares equal.
  ASSERT_FALSE(ValidateOutlineFile(invalid_, reader_message));
  const Outcome run = Run({"add-database", "CAT", "Sample", "Broken", "INVALID"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "outline-delta-catalog: " + reader_message + "\n");
  // The application Sample was there before, so the thing to look for is a new database folder
  // inside it.
  EXPECT_FALSE(fs::exists(catalog() / "Sample" / "Broken"));
}

TEST_F(CatalogCommandTest, InitMakesAnEmptyCatalogWithPrivateFiles) {
  EXPECT_EQ(Run({"init", "CAT"}).status, 0);
  for (const char* name : {"catalog.ini", "users.ini"}) {
    struct stat status {};
    ASSERT_EQ(stat((catalog() / name).c_str(), &status), 0) << name;
    // The mask drops the file type and keeps the permissions with the setuid, setgid and sticky
    // bits. The value 0600 therefore means read and write for the owner and nothing else set.
    EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
  }
  std::string error;
  EXPECT_TRUE(
      CatalogSettingsFile::Parse(test_support::FileContent(catalog() / "catalog.ini"), error)
          ->ConnectionsEnabled());
  // An empty folder is taken as it is.
  fs::create_directories(temp_.Path() / "empty");
  // This folder exists but holds nothing, in contrast to the InitNotEmpty case, where the folder
  // already holds a catalog.
  EXPECT_EQ(Run({"init", (temp_.Path() / "empty").string()}).status, 0);
}

TEST_F(CatalogCommandTest, AddDatabaseCopiesTheOutlineAndReplacesItLater) {
  MakeCatalog();
  // A database lives in its own folder below its application, and the outline repeats the
  // database's name: Sample/Basic/Basic.otl.
  const fs::path stored = catalog() / "Sample" / "Basic" / "Basic.otl";
  EXPECT_EQ(test_support::FileContent(stored), kOutline);
  ASSERT_EQ(Run({"add-database", "CAT", "Sample", "Basic", other_}).status, 0);
  EXPECT_EQ(test_support::FileContent(stored), kOtherOutline);
  // The folder is listed after the replacement to show that neither a temporary file nor a copy of
  // the old outline stays beside the new one.
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(stored.parent_path())) {
    entries.push_back(entry.path().filename());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"Basic.otl"});
}

// An outline that cannot be written (on a full disk; here past a limit on the
// size of files) leaves no folder behind that a listing would take for a
// database, and what was there before stays.
TEST_F(CatalogCommandTest, AFailedAddDatabaseUndoesWhatItMade) {
  MakeCatalog();
  const std::string listing = Run({"list", "CAT"}).out;
  std::vector<Outcome> runs;
  {
    // Sixteen bytes are fewer than either outline has, so writing one must fail with EFBIG. The
    // block ends the limit's life before the outcomes are checked and the catalog is listed again.
    const test_support::FileSizeLimit limit(16);
    // The three runs differ in what has to be undone: a new application with its database, a new
    // database in an application that stays, and a replacement, where the old outline must
    // survive.
    runs.push_back(Run({"add-database", "CAT", "New", "Db", "GOOD"}));
    runs.push_back(Run({"add-database", "CAT", "Sample", "Other", "GOOD"}));
    runs.push_back(Run({"add-database", "CAT", "Sample", "Basic", other_}));
  }
  for (const Outcome& run : runs) {
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(std::strerror(EFBIG)));
  }
  EXPECT_FALSE(fs::exists(catalog() / "New"));
  EXPECT_FALSE(fs::exists(catalog() / "Sample" / "Other"));
  EXPECT_EQ(test_support::FileContent(catalog() / "Sample" / "Basic" / "Basic.otl"), kOutline);
  // The listing is compared with the one taken before the failures, so a leftover that shows as an
  // application or database would be found even under a name not checked above.
  EXPECT_EQ(Run({"list", "CAT"}).out, listing);
}

TEST_F(CatalogCommandTest, AddUserStoresOnlyAHash) {
  MakeCatalog();
  const std::string users_text = test_support::FileContent(catalog() / "users.ini");
  EXPECT_THAT(users_text, Not(HasSubstr("ann-pw")));
  // The absence of the plain password alone would also hold for a damaged entry, so the stored
  // hash is checked against the password as well.
  EXPECT_TRUE(PasswordMatches(Users().Find("ann")->password_hash, "ann-pw"));
}

// As useradd refuses: the password of a user who is there already stays, and
// is not asked for; passwd is the way to a new one. Its own status tells a
// script that the user is there.
TEST_F(CatalogCommandTest, AddUserRefusesAUserWhoIsThereAlready) {
  MakeCatalog();
  const std::string before = test_support::FileContent(catalog() / "users.ini");
  // "ANN" must find the same user as "ann". Both runs expect the message to give the name as it is
  // stored, not as it was typed.
  for (const char* name : {"ann", "ANN"}) {
    bool asked = false;
    std::ostringstream out, err;
    const int status = RunCatalogCommand(
        {"add-user", catalog().string(), name}, out, err,
        [&](std::string_view, std::string&, std::string&) { return asked = true; });
    EXPECT_EQ(status, 3) << name;
    EXPECT_EQ(err.str(), "outline-delta-catalog: the user \"ann\" exists in the catalog " +
                             catalog().string() +
                             " already; give it a new password with outline-delta-catalog passwd " +
                             catalog().string() + " ann\n")
        << name;
    EXPECT_FALSE(asked) << name;
  }
  EXPECT_EQ(test_support::FileContent(catalog() / "users.ini"), before);
}

TEST_F(CatalogCommandTest, MustChangeGrantAndConnectionsChangeTheirFiles) {
  MakeCatalog();
  ASSERT_EQ(Run({"add-user", "CAT", "bob"}).status, 0);
  EXPECT_FALSE(Users().Find("ann")->MaySee("Sample")) << "a new user sees nothing yet";

  ASSERT_EQ(Run({"must-change", "CAT", "ann", "expired"}).status, 0);
  EXPECT_EQ(Users().Find("ann")->must_change, MustChange::kExpired);
  ASSERT_EQ(Run({"must-change", "CAT", "ann", "no"}).status, 0);
  EXPECT_EQ(Users().Find("ann")->must_change, MustChange::kNo);

  // The blank after the comma is not part of the name: the list "Sample, Demo" is stored as
  // "Sample" and "Demo". Demo is not in the catalog, which does not make the grant fail.
  ASSERT_EQ(Run({"grant", "CAT", "ann", "Sample, Demo"}).status, 0);
  EXPECT_EQ(Users().Find("ann")->applications, (std::vector<std::string>{"Sample", "Demo"}));
  ASSERT_EQ(Run({"grant", "CAT", "ann", "*"}).status, 0);
  // No application of this name exists, so it can be seen through the star alone.
  EXPECT_TRUE(Users().Find("ann")->MaySee("Anything"));
  // Sample had been granted by name before the star was. That it cannot be seen afterwards shows
  // that revoking the star takes the named grants away too.
  ASSERT_EQ(Run({"revoke", "CAT", "ann", "*"}).status, 0);
  EXPECT_FALSE(Users().Find("ann")->MaySee("Sample"));
  // The users file has changed several times for ann by now; bob's entry must have come through
  // with his password intact.
  EXPECT_TRUE(PasswordMatches(Users().Find("bob")->password_hash, "bob-pw"));

  std::string error;
  ASSERT_EQ(Run({"connections", "CAT", "disabled"}).status, 0);
  EXPECT_FALSE(
      CatalogSettingsFile::Parse(test_support::FileContent(catalog() / "catalog.ini"), error)
          ->ConnectionsEnabled());
  ASSERT_EQ(Run({"connections", "CAT", "enabled"}).status, 0);
  EXPECT_TRUE(
      CatalogSettingsFile::Parse(test_support::FileContent(catalog() / "catalog.ini"), error)
          ->ConnectionsEnabled());
}

TEST_F(CatalogCommandTest, VersionNamesTheProgramAndItsRelease) {
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_THAT(version.out, StartsWith("outline-delta-catalog "));
  EXPECT_THAT(version.out, EndsWith("\n"));
  // The output must be longer than the program's name, a blank and a line break, so some release
  // text stands between them. The release itself is not fixed here, and a new one does not break
  // the test.
  EXPECT_GT(version.out.size(), std::string("outline-delta-catalog \n").size());
}

// What list prints is the catalog's own state, a fact a line; never a hash.
TEST_F(CatalogCommandTest, ListShowsApplicationsDatabasesUsersAndNoHash) {
  MakeCatalog();
  ASSERT_EQ(Run({"add-database", "CAT", "Sample", "Next", "GOOD"}).status, 0);
  ASSERT_EQ(Run({"add-database", "CAT", "Finance", "Ledger", "GOOD"}).status, 0);
  ASSERT_EQ(Run({"add-user", "CAT", "bob"}).status, 0);
  ASSERT_EQ(Run({"add-user", "CAT", "carl"}).status, 0);
  ASSERT_EQ(Run({"grant", "CAT", "ann", "Sample,Finance"}).status, 0);
  ASSERT_EQ(Run({"grant", "CAT", "bob", "*"}).status, 0);
  ASSERT_EQ(Run({"must-change", "CAT", "bob", "first-login"}).status, 0);
  ASSERT_EQ(Run({"connections", "CAT", "disabled"}).status, 0);
  const Outcome listed = Run({"list", "CAT"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  // Fields are separated by tabs and list items by commas. Finance comes before Sample although it
  // was added later, while ann's applications keep the order in which they were granted. A user's
  // third field is the must-change state. Nothing was granted to carl, so his line ends with a tab
  // and an empty field, which keeps the number of fields the same.
  EXPECT_EQ(listed.out,
            "connections\tdisabled\n"
            "application\tFinance\tLedger\n"
            "application\tSample\tBasic,Next\n"
            "user\tann\tno\tSample,Finance\n"
            "user\tbob\tfirst-login\t*\n"
            "user\tcarl\tno\t\n");
  EXPECT_THAT(listed.out, Not(HasSubstr("argon2")));
}

// A grant adds to the earlier ones; an application the catalog lacks is
// granted all the same, with a warning, so that it can be added later.
TEST_F(CatalogCommandTest, GrantAddsToWhatWasGrantedAndWarnsOfWhatIsMissing) {
  MakeCatalog();
  ASSERT_EQ(Run({"grant", "CAT", "ann", "Sample"}).status, 0);
  // One name is new and one is granted already. Finance is appended after Sample, Sample is not
  // stored twice, and the warning speaks of Finance alone because Sample is in the catalog.
  const Outcome more = Run({"grant", "CAT", "ann", "Finance, Sample"});
  EXPECT_EQ(more.status, 0);
  EXPECT_EQ(more.err,
            "outline-delta-catalog: warning: there is no application \"Finance\" in "
            "the catalog " +
                catalog().string() +
                "; \"ann\" is granted it all the same, for when it is added\n");
  EXPECT_EQ(Users().Find("ann")->applications, (std::vector<std::string>{"Sample", "Finance"}));

  ASSERT_EQ(Run({"grant", "CAT", "ann", "*"}).status, 0);
  // With the star in place a single name adds nothing. The command still succeeds, and the warning
  // tells that the star stays and the user is not narrowed down to Sample.
  const Outcome already = Run({"grant", "CAT", "ann", "Sample"});
  EXPECT_EQ(already.status, 0);
  EXPECT_EQ(already.err,
            "outline-delta-catalog: warning: \"ann\" may see every application (*) already\n");
  EXPECT_TRUE(Users().Find("ann")->all_applications);
}

TEST_F(CatalogCommandTest, RevokeTakesAwayWhatItNames) {
  MakeCatalog();
  ASSERT_EQ(Run({"grant", "CAT", "ann", "Sample,Finance,Demo"}).status, 0);
  // Finance was granted and goes; Other was not, which brings a warning and not a failure. A list
  // with one unknown name thus still takes away the rest, leaving Sample and Demo in their order.
  const Outcome revoked = Run({"revoke", "CAT", "ann", "Finance,Other"});
  EXPECT_EQ(revoked.status, 0);
  EXPECT_EQ(revoked.err,
            "outline-delta-catalog: warning: \"ann\" was not granted the "
            "application \"Other\"\n");
  EXPECT_EQ(Users().Find("ann")->applications, (std::vector<std::string>{"Sample", "Demo"}));

  // One who may see everything keeps it rather than lose an application
  // that the catalog cannot take away by name.
  ASSERT_EQ(Run({"grant", "CAT", "ann", "*"}).status, 0);
  const Outcome refused = Run({"revoke", "CAT", "ann", "Sample"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "outline-delta-catalog: \"ann\" may see every application (*); revoke * "
            "and grant the applications to keep\n");
  EXPECT_TRUE(Users().Find("ann")->all_applications);

  ASSERT_EQ(Run({"revoke", "CAT", "ann", "*"}).status, 0);
  EXPECT_FALSE(Users().Find("ann")->MaySee("Sample"));
  // The list is checked apart from MaySee, since a name left over from the earlier grants would
  // come back to life unnoticed if it were not Sample.
  EXPECT_TRUE(Users().Find("ann")->applications.empty());
}

// The application goes with its last database.
TEST_F(CatalogCommandTest, RemoveDatabaseRemovesItsOutlineAndFolder) {
  MakeCatalog();
  ASSERT_EQ(Run({"add-database", "CAT", "Sample", "Next", "GOOD"}).status, 0);
  ASSERT_EQ(Run({"remove-database", "CAT", "Sample", "Basic"}).status, 0);
  EXPECT_FALSE(fs::exists(catalog() / "Sample" / "Basic"));
  // Next is the second database of Sample, so removing Basic must leave the application's folder
  // and the other outline alone.
  EXPECT_TRUE(fs::exists(catalog() / "Sample" / "Next" / "Next.otl"));
  ASSERT_EQ(Run({"remove-database", "CAT", "Sample", "Next"}).status, 0);
  EXPECT_FALSE(fs::exists(catalog() / "Sample"));
  // Removal climbs from the database to its application and must stop there, even though the
  // catalog now has no application left.
  EXPECT_TRUE(fs::exists(catalog() / "catalog.ini"));
}

// What the administrator put beside an outline is never removed with it.
TEST_F(CatalogCommandTest, RemoveDatabaseRefusesAFolderHoldingMoreThanItsOutline) {
  MakeCatalog();
  // The path is relative to the temporary folder, so its first part has to match the folder name
  // that catalog() uses.
  temp_.Write("catalog/Sample/Basic/notes.txt", "keep me");
  const Outcome refused = Run({"remove-database", "CAT", "Sample", "Basic"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err,
              HasSubstr("holds \"notes.txt\" besides the outline; nothing was removed"));
  // That the outline is still there shows that the folder's contents are looked at before anything
  // is deleted.
  EXPECT_TRUE(fs::exists(catalog() / "Sample" / "Basic" / "Basic.otl"));
  EXPECT_TRUE(fs::exists(catalog() / "Sample" / "Basic" / "notes.txt"));
}

TEST_F(CatalogCommandTest, RemoveUserLeavesTheOthers) {
  MakeCatalog();
  ASSERT_EQ(Run({"add-user", "CAT", "bob"}).status, 0);
  ASSERT_EQ(Run({"remove-user", "CAT", "ann"}).status, 0);
  EXPECT_FALSE(Users().Find("ann"));
  // This one is an ASSERT because the next line reads through the result of the lookup; without
  // bob the test has to stop here.
  ASSERT_TRUE(Users().Find("bob"));
  EXPECT_TRUE(PasswordMatches(Users().Find("bob")->password_hash, "bob-pw"));
}

// The scripted source answers "ann-pw" for ann, the password she has already, so it could not show
// that a change took place. These tests supply the typed password themselves.
class PasswdTest : public CatalogCommandTest {
 protected:
  // passwd with a password source of its own; whether it was asked.
  Outcome Passwd(const std::string& user, const std::string& typed, bool* asked = nullptr) {
    std::ostringstream out, err;
    const int status =
        RunCatalogCommand({"passwd", catalog().string(), user}, out, err,
                          [&](std::string_view, std::string& password, std::string&) {
                            // The flag is optional, and callers that do not care whether the
                            // password was asked for leave it null.
                            if (asked != nullptr) *asked = true;
                            password = typed;
                            return true;
                          });
    return {status, out.str(), err.str()};
  }
};

// The way out for a user who must change a password and cannot.
TEST_F(PasswdTest, SetsTheNewPasswordAndClearsMustChange) {
  MakeCatalog();
  ASSERT_EQ(Run({"must-change", "CAT", "ann", "expired"}).status, 0);
  const Outcome changed = Passwd("ann", "new secret");
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(changed.err, "");
  // The entry is copied because the users file returned by Users() is gone at the end of this
  // statement.
  const CatalogUser ann = *Users().Find("ann");
  EXPECT_TRUE(PasswordMatches(ann.password_hash, "new secret"));
  // The old password must stop working, not merely be joined by the new one.
  EXPECT_FALSE(PasswordMatches(ann.password_hash, "ann-pw"));
  EXPECT_EQ(ann.must_change, MustChange::kNo);
}

TEST_F(PasswdTest, RefusesAnUnknownUserBeforeAskingAndAnEmptyPassword) {
  MakeCatalog();
  // The flag is set so that the final comparison has something to catch: a refused change that
  // cleared must_change all the same would alter users.ini.
  ASSERT_EQ(Run({"must-change", "CAT", "ann", "expired"}).status, 0);
  const std::string users_before = test_support::FileContent(catalog() / "users.ini");
  bool asked = false;
  EXPECT_EQ(Passwd("zoe", "secret", &asked).status, 1);
  EXPECT_FALSE(asked);
  EXPECT_FALSE(Users().Find("zoe")) << "passwd adds no one";
  const Outcome empty = Passwd("ann", "");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "outline-delta-catalog: the password is empty\n");
  EXPECT_EQ(test_support::FileContent(catalog() / "users.ini"), users_before);
}

// A group the process may hand files to, other than its own where it has
// one: any group for the superuser, else one of its supplementary groups.
gid_t GroupToShareWith() {
  // The effective ids are the ones that count for what the process may do with files, so both the
  // group and the superuser check use them.
  const gid_t own = getegid();
  if (geteuid() == 0) {
    setgrent();
    gid_t other = own;
    // The entry points to storage that the next getgrent call may overwrite, so the number is
    // copied out. If the group database names no other group, the process's own group is returned.
    while (const struct group* entry = getgrent()) {
      if (entry->gr_gid != own) {
        other = entry->gr_gid;
        break;
      }
    }
    endgrent();
    return other;
  }
  // With a size of 0, getgroups writes nothing and returns how many groups there are. It returns
  // -1 on failure, which max turns into 0, as a negative number cast to size_t would ask for a
  // huge vector.
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  // The second call fills the vector and returns how many groups it wrote, to which the vector is
  // cut. Its arguments are evaluated before resize changes anything. After a failure the vector is
  // empty and the loop below falls through to the process's own group.
  groups.resize(
      static_cast<size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (const gid_t group : groups) {
    if (group != own) return group;
  }
  return own;
}

// Anyone in the group may read everything the catalog holds, what is added
// later included; no one else may.
TEST_F(CatalogCommandTest, InitWithAGroupMakesACatalogTheGroupMayRead) {
  const gid_t group_id = GroupToShareWith();
  const struct group* group = getgrgid(group_id);
  // A process may belong to a group number that has no entry in the group database. Without a name
  // there is nothing to give to --group.
  ASSERT_NE(group, nullptr);
  // The name is copied before any command runs, since a later group lookup in this process may
  // overwrite the entry that getgrgid returned.
  const std::string group_name = group->gr_name;
  ASSERT_EQ(Run({"init", "--group", group_name, "CAT"}).status, 0);
  ASSERT_EQ(Run({"add-database", "CAT", "Sample", "Basic", "GOOD"}).status, 0);
  ASSERT_EQ(Run({"add-user", "CAT", "ann"}).status, 0);
  // The grant changes users.ini after add-user has written it, so the modes below are checked on a
  // file that has gone through several edits.
  ASSERT_EQ(Run({"grant", "CAT", "ann", "Sample"}).status, 0);
  // Mode 02750 is setgid, everything for the owner, reading and entering for the group, and
  // nothing for others. The setgid bit makes what is created inside a folder take the folder's
  // group, and folders made there take the bit as well. Files get 0640: the owner writes, the
  // group reads.
  const struct {
    fs::path path;
    unsigned mode;
  } expected[] = {
      {catalog(), 02750},
      {catalog() / "catalog.ini", 0640},
      {catalog() / "users.ini", 0640},
      {catalog() / "Sample", 02750},
      {catalog() / "Sample" / "Basic", 02750},
      {catalog() / "Sample" / "Basic" / "Basic.otl", 0640},
  };
  for (const auto& e : expected) {
    struct stat status {};
    ASSERT_EQ(stat(e.path.c_str(), &status), 0) << e.path;
    EXPECT_EQ(status.st_mode & 07777, e.mode) << e.path;
    // When GroupToShareWith found a group other than the process's own, this can hold only if the
    // group was really handed on; with its own group the check proves less.
    EXPECT_EQ(status.st_gid, group_id) << e.path;
  }
}

// Anyone who may read a catalog (a read-only member of a group catalog) may
// hold the lock its edits take: an edit waits for it at most a bounded time,
// says after a second that it waits and for what, and fails after that.
class HeldCatalogLockTest : public CatalogCommandTest {
 protected:
  // The order is needed: the base class writes the outline that MakeCatalog adds, and MakeCatalog
  // must finish its own edits before the lock is taken, or they would wait for it.
  void SetUp() override {
    CatalogCommandTest::SetUp();
    MakeCatalog();
    // The lock is on the catalog folder itself. A read-only descriptor is enough for an exclusive
    // flock, which is why a mere reader can hold up an edit.
    holder_ = desktop::FileDescriptor(open(catalog().c_str(), O_RDONLY | O_DIRECTORY));
    // An flock belongs to the open file description, not to the process. The command opens the
    // folder for itself and so conflicts with this lock, although both run in one process.
    ASSERT_EQ(flock(holder_.get(), LOCK_EX), 0);
  }

  // Closing this descriptor frees the lock, either through Reset or when the fixture is destroyed.
  desktop::FileDescriptor holder_;
};

TEST_F(HeldCatalogLockTest, AnEditSaysThatItWaitsAndGoesOnOnceTheLockIsFree) {
  // The command blocks the test's own thread while it waits, so a second thread has to free the
  // lock. The 1300 milliseconds lie past the one second after which the notice is due and far
  // below the 30 seconds at which the wait would end.
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    holder_.Reset();
  });
  const Outcome run = Run({"connections", "CAT", "disabled"});
  // The thread is joined before the checks, since destroying a thread that can still be joined
  // ends the program, and it uses the fixture's descriptor.
  release.join();
  EXPECT_EQ(run.status, 0) << run.err;
  // The comparison is exact, so the notice must appear once and not be repeated during the rest of
  // the wait.
  EXPECT_EQ(run.err, "outline-delta-catalog: waiting for the lock of the catalog " +
                         catalog().string() + ", which another process holds (up to 30 seconds)\n");
  EXPECT_THAT(test_support::FileContent(catalog() / "catalog.ini"), HasSubstr("disabled"));
}

TEST_F(HeldCatalogLockTest, AnEditFailsOnceItWaitedItsTime) {
  const std::string before = test_support::FileContent(catalog() / "users.ini");
  // Shortens the wait to 300 milliseconds for this scope, so that the test need not sit through 30
  // seconds. Nothing frees the lock meanwhile, so the edit has to give up.
  const ScopedCatalogLockWait short_wait({std::chrono::milliseconds(300), nullptr});
  const Outcome run = Run({"grant", "CAT", "ann", "*"});
  EXPECT_EQ(run.status, 1);
  // The text between the two ends is left open. As the output must start with the failure itself,
  // no notice of waiting may have come before it.
  EXPECT_THAT(run.err, AllOf(StartsWith("outline-delta-catalog: the catalog " + catalog().string() +
                                        " stayed locked by another process"),
                             EndsWith("nothing was changed, try again later\n")));
  EXPECT_EQ(test_support::FileContent(catalog() / "users.ini"), before);
}

}  // namespace
}  // namespace olap
