// The command's forms, messages and exit statuses, run in this process with a
// scripted password source; tool_test runs the built program.
#include "platform/olap/catalog/command.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/olap/catalog/password_hash.h"
#include "platform/olap/catalog/settings.h"
#include "platform/olap/catalog/users.h"
#include "platform/olap/outline/loader.h"
#include "tests/platform/olap/outline_fixture.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kOutline[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<outline version=\"1\">\n"
    "  <dimension name=\"Year\"><member name=\"Jan\"/></dimension>\n</outline>\n";
constexpr char kOtherOutline[] =
    "<outline><dimension name=\"Market\"><member name=\"East\"/></dimension></outline>\n";
constexpr char kInvalidOutline[] = "<outline>\n  <dimension/>\n</outline>\n";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Users named "empty" get an empty password, "nul" one holding a NUL byte,
// "silent" none at all; every other user gets "<name>-pw".
bool ScriptedPassword(std::string_view user, std::string& password, std::string& error) {
  if (user == "silent") {
    error = "no password was given: the input ended";
    return false;
  }
  password = user == "empty" ? ""
             : user == "nul" ? std::string("nul\0pw", 6)
                             : std::string(user) + "-pw";
  return true;
}

class CatalogCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    good_ = temp_.Write("good.otl", kOutline);
    other_ = temp_.Write("other.otl", kOtherOutline);
    invalid_ = temp_.Write("invalid.otl", kInvalidOutline);
  }

  Outcome Run(std::vector<std::string> arguments) {
    for (std::string& argument : arguments) {
      if (argument.starts_with("CAT")) argument.replace(0, 3, catalog().string());
      if (argument == "GOOD") argument = good_;
      if (argument == "INVALID") argument = invalid_;
    }
    std::ostringstream out, err;
    const int status = RunCatalogCommand(arguments, out, err, ScriptedPassword);
    return {status, out.str(), err.str()};
  }
  // A catalog with the application Sample (database Basic) and the user ann.
  void MakeCatalog() {
    ASSERT_EQ(Run({"init", "CAT"}).status, 0);
    ASSERT_EQ(Run({"add-database", "CAT", "Sample", "Basic", "GOOD"}).status, 0);
    ASSERT_EQ(Run({"add-user", "CAT", "ann"}).status, 0);
  }
  UsersFile Users() const {
    std::string error;
    std::optional<UsersFile> users =
        UsersFile::Parse(test_support::FileContent(catalog() / "users.ini"), error);
    EXPECT_TRUE(users) << error;
    return users ? *users : *UsersFile::Parse("", error);
  }

  fs::path catalog() const { return temp_.Path() / "catalog"; }

  test_support::TemporaryFolder temp_;
  std::string good_, other_, invalid_;
};

TEST_F(CatalogCommandTest, HelpNamesEveryForm) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* form : {"init DIR", "add-database DIR APP DB FILE", "add-user DIR USER",
                           "must-change DIR USER expired|first-login|no", "grant DIR USER APPS",
                           "connections DIR enabled|disabled", "--help"}) {
    EXPECT_THAT(help.out, HasSubstr("outline-delta-catalog " + std::string(form) + "\n"));
  }
}

struct UsageCase {
  std::vector<std::string> arguments;
  const char* message;
  friend void PrintTo(const UsageCase& tried, std::ostream* os) { *os << tried.message; }
};

class CatalogCommandUsageTest : public CatalogCommandTest,
                                public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CatalogCommandUsageTest, ExitsWithTwoAndOneLine) {
  const Outcome run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "outline-delta-catalog: " + std::string(GetParam().message) +
                         " (see outline-delta-catalog --help)\n");
  EXPECT_FALSE(fs::exists(catalog()));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CatalogCommandUsageTest,
    ::testing::Values(UsageCase{{}, "no command given"},
                      UsageCase{{"create", "CAT"}, "unknown command \"create\""},
                      UsageCase{{"--help", "init"}, "unknown command \"--help\""},
                      UsageCase{{"init"}, "usage: outline-delta-catalog init DIR"},
                      UsageCase{{"init", "CAT", "more"}, "usage: outline-delta-catalog init DIR"},
                      UsageCase{{"add-database", "CAT", "Sample", "GOOD"},
                                "usage: outline-delta-catalog add-database DIR APP DB FILE"},
                      // A password is never taken from the command line.
                      UsageCase{{"add-user", "CAT", "ann", "secret"},
                                "usage: outline-delta-catalog add-user DIR USER"},
                      UsageCase{{"grant", "CAT", "ann"},
                                "usage: outline-delta-catalog grant DIR USER APPS"},
                      UsageCase{{"must-change", "CAT", "ann", "yes"},
                                "must-change takes expired, first-login or no, not \"yes\""},
                      UsageCase{{"connections", "CAT", "off"},
                                "connections takes enabled or disabled, not \"off\""}));

struct FailureCase {
  const char* label;
  std::vector<std::string> arguments;
  const char* message;
  friend void PrintTo(const FailureCase& tried, std::ostream* os) { *os << tried.label; }
};

class CatalogCommandFailureTest : public CatalogCommandTest,
                                  public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CatalogCommandFailureTest, ExitsWithOneAndOneLineAndChangesNothing) {
  MakeCatalog();
  const std::string users_before = test_support::FileContent(catalog() / "users.ini");
  const Outcome run = Run(GetParam().arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, StartsWith("outline-delta-catalog: "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  EXPECT_THAT(run.err, EndsWith("\n"));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(test_support::FileContent(catalog() / "users.ini"), users_before);
  EXPECT_FALSE(fs::exists(catalog() / "New"));
}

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
                    "is not a catalog"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogCommandTest, AddUserChecksTheCatalogBeforeAskingForThePassword) {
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
  ASSERT_FALSE(ValidateOutlineFile(invalid_, reader_message));
  const Outcome run = Run({"add-database", "CAT", "Sample", "Broken", "INVALID"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "outline-delta-catalog: " + reader_message + "\n");
  EXPECT_FALSE(fs::exists(catalog() / "Sample" / "Broken"));
}

TEST_F(CatalogCommandTest, InitMakesAnEmptyCatalogWithPrivateFiles) {
  EXPECT_EQ(Run({"init", "CAT"}).status, 0);
  for (const char* name : {"catalog.ini", "users.ini"}) {
    struct stat status {};
    ASSERT_EQ(stat((catalog() / name).c_str(), &status), 0) << name;
    EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
  }
  std::string error;
  EXPECT_TRUE(
      CatalogSettingsFile::Parse(test_support::FileContent(catalog() / "catalog.ini"), error)
          ->ConnectionsEnabled());
  // An empty folder is taken as it is.
  fs::create_directories(temp_.Path() / "empty");
  EXPECT_EQ(Run({"init", (temp_.Path() / "empty").string()}).status, 0);
}

TEST_F(CatalogCommandTest, AddDatabaseCopiesTheOutlineAndReplacesItLater) {
  MakeCatalog();
  const fs::path stored = catalog() / "Sample" / "Basic" / "Basic.otl";
  EXPECT_EQ(test_support::FileContent(stored), kOutline);
  ASSERT_EQ(Run({"add-database", "CAT", "Sample", "Basic", other_}).status, 0);
  EXPECT_EQ(test_support::FileContent(stored), kOtherOutline);
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(stored.parent_path())) {
    entries.push_back(entry.path().filename());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"Basic.otl"});
}

TEST_F(CatalogCommandTest, AddUserStoresOnlyAHashAndReplacesAnEarlierPassword) {
  MakeCatalog();
  const std::string users_text = test_support::FileContent(catalog() / "users.ini");
  EXPECT_THAT(users_text, Not(HasSubstr("ann-pw")));
  const std::string first_hash = Users().Find("ann")->password_hash;
  EXPECT_TRUE(PasswordMatches(first_hash, "ann-pw"));

  ASSERT_EQ(Run({"must-change", "CAT", "ann", "first-login"}).status, 0);
  ASSERT_EQ(Run({"add-user", "CAT", "ann"}).status, 0);
  const CatalogUser ann = *Users().Find("ann");
  EXPECT_NE(ann.password_hash, first_hash) << "a new salt for the new password";
  EXPECT_TRUE(PasswordMatches(ann.password_hash, "ann-pw"));
  EXPECT_EQ(ann.must_change, MustChange::kFirstLogin) << "add-user leaves must-change alone";
}

TEST_F(CatalogCommandTest, MustChangeGrantAndConnectionsChangeTheirFiles) {
  MakeCatalog();
  ASSERT_EQ(Run({"add-user", "CAT", "bob"}).status, 0);
  EXPECT_FALSE(Users().Find("ann")->MaySee("Sample")) << "a new user sees nothing yet";

  ASSERT_EQ(Run({"must-change", "CAT", "ann", "expired"}).status, 0);
  EXPECT_EQ(Users().Find("ann")->must_change, MustChange::kExpired);
  ASSERT_EQ(Run({"must-change", "CAT", "ann", "no"}).status, 0);
  EXPECT_EQ(Users().Find("ann")->must_change, MustChange::kNo);

  ASSERT_EQ(Run({"grant", "CAT", "ann", "Sample, Demo"}).status, 0);
  EXPECT_EQ(Users().Find("ann")->applications, (std::vector<std::string>{"Sample", "Demo"}));
  ASSERT_EQ(Run({"grant", "CAT", "ann", "*"}).status, 0);
  EXPECT_TRUE(Users().Find("ann")->MaySee("Anything"));
  ASSERT_EQ(Run({"grant", "CAT", "ann", ""}).status, 0);
  EXPECT_FALSE(Users().Find("ann")->MaySee("Sample"));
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

}  // namespace
}  // namespace olap
