/*
 * Checks the two files that describe a catalog's access rules: the users file, with one section
 * per user, and the settings file, with the switch for connections. Both are parsed from text,
 * changed through setters and formatted back, and edits must keep whatever they don't concern.
 * Several tests parse the formatted text again, so that they check what a later reader would see.
 * Tables of inputs cover the malformed users files and the readings of the switch.
 */
#include "platform/olap/catalog/users.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/olap/catalog/settings.h"

namespace olap {
namespace {

using ::testing::ElementsAre;

// For text that is expected to parse. On failure it records the error and returns an empty users
// file, so that the test goes on without reading an empty optional.
UsersFile Parsed(const std::string& text) {
  std::string error;
  std::optional<UsersFile> users = UsersFile::Parse(text, error);
  EXPECT_TRUE(users) << error;
  return users ? std::move(*users) : *UsersFile::Parse("", error);
}

TEST(CatalogUsersTest, DecodesAUser) {
  // Ann's two applications lines add up to one list. Blanks around names are trimmed and empty
  // items dropped, so ",Finance," adds just Finance. The unknown key "note" is no error.
  UsersFile users = Parsed(
      "[ann]\npassword = $argon2id$hash\nmust-change = first-login\n"
      "applications = Sample, Demo\napplications = ,Finance,\nnote = kept\n"
      "[Bob]\nPassword = other\nMust-Change = expired\nApplications = *\n");
  std::optional<CatalogUser> ann = users.Find("ann");
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->password_hash, "$argon2id$hash");
  EXPECT_EQ(ann->must_change, MustChange::kFirstLogin);
  EXPECT_FALSE(ann->all_applications);
  EXPECT_THAT(ann->applications, ElementsAre("Sample", "Demo", "Finance"));
  EXPECT_TRUE(ann->MaySee("Demo"));
  EXPECT_FALSE(ann->MaySee("demo"));
  // Letter case counts in application names, not in user names or keys.
  EXPECT_EQ(users.Find("ANN")->password_hash, "$argon2id$hash");
  const std::optional<CatalogUser> bob = users.Find("bob");
  ASSERT_TRUE(bob);
  EXPECT_EQ(bob->name, "Bob") << "as the file writes it";
  EXPECT_EQ(bob->password_hash, "other");
  EXPECT_EQ(bob->must_change, MustChange::kExpired);
  EXPECT_TRUE(bob->all_applications);
}

// A change finds the user and the key in whatever letter case the file has
// them, and keeps that spelling.
TEST(CatalogUsersTest, ChangesTheUserAndKeysAsTheFileSpellsThem) {
  UsersFile users = Parsed("[Ann]\nPassword = old\nMust-Change = expired\n");
  users.SetPasswordHash("ann", "new");
  // Setting kNo removes the must-change line instead of writing "no", as the formatted text below
  // shows. The result tells whether the user was found.
  ASSERT_TRUE(users.SetMustChange("ANN", MustChange::kNo));
  EXPECT_EQ(users.Format(), "[Ann]\nPassword = new\n");
  ASSERT_TRUE(users.Remove("aNN"));
  EXPECT_FALSE(users.Find("Ann"));
}

TEST(CatalogUsersTest, StarGrantsEveryApplicationAndNoKeyGrantsNone) {
  UsersFile users = Parsed("[all]\napplications = *\n[none]\npassword = x\n");
  EXPECT_TRUE(users.Find("all")->MaySee("Anything"));
  // A user without an applications key can see nothing, so access has to be granted explicitly.
  EXPECT_FALSE(users.Find("none")->MaySee("Anything"));
  EXPECT_EQ(users.Find("none")->must_change, MustChange::kNo);
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
struct BrokenUsers {
  const char* label;
  const char* text;
  const char* message;
  friend void PrintTo(const BrokenUsers& tried, std::ostream* os) { *os << tried.label; }
};

class CatalogUsersBrokenTest : public ::testing::TestWithParam<BrokenUsers> {};

// A single bad line refuses the whole file, so no user is read from a file that is partly wrong.
TEST_P(CatalogUsersBrokenTest, IsRefusedAsAWhole) {
  std::string error;
  EXPECT_FALSE(UsersFile::Parse(GetParam().text, error));
  EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CatalogUsersBrokenTest,
    ::testing::Values(
        BrokenUsers{"KeyOutsideSection", "password = x\n[a]\n",
                    "line 1: a key outside any user section"},
        BrokenUsers{"UserTwice", "[a]\npassword = x\n[b]\npassword = y\n[a]\npassword = z\n",
                    "line 5: user \"a\" appears twice (first at line 1)"},
        BrokenUsers{"PasswordTwice", "[a]\npassword = x\npassword = y\n",
                    "line 3: the key \"password\" of user \"a\" appears twice (first at line 2)"},
        BrokenUsers{"UserTwiceInAnotherLetterCase", "[ann]\npassword = x\n[Ann]\npassword = y\n",
                    "line 3: user \"Ann\" appears twice (first at line 1)"},
        BrokenUsers{"KeyTwiceInAnotherLetterCase", "[a]\npassword = x\nPASSWORD = y\n",
                    "line 3: the key \"PASSWORD\" of user \"a\" appears twice (first at line 2)"},
        BrokenUsers{"UnknownMustChange", "[a]\nmust-change = yes\n",
                    "line 2: must-change is \"yes\"; it can be expired, first-login or no"},
        BrokenUsers{"BadUserName", "[a/b]\npassword = x\n",
                    "line 1: user name \"a/b\" holds the character '/'"},
        BrokenUsers{"Syntax", "[a]\npassword\n",
                    "line 2 is neither a [section] header nor a key = value"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CatalogUsersTest, EditsKeepOtherUsersAndUnknownKeys) {
  UsersFile users =
      Parsed("[a]\npassword = old\nnote = kept\nmust-change = expired\n[b]\npassword = b\n");
  users.SetPasswordHash("a", "new");
  EXPECT_TRUE(users.SetMustChange("a", MustChange::kNo));
  // SetPasswordHash adds a user it does not find, while the other two setters below refuse an
  // unknown name and return false.
  users.SetPasswordHash("c", "fresh");
  EXPECT_FALSE(users.SetMustChange("nobody", MustChange::kExpired));
  EXPECT_FALSE(users.SetApplications("nobody", "*"));

  // Parsing the formatted text shows that the edits survive being written, not just that they are
  // held in memory.
  UsersFile reread = Parsed(users.Format());
  EXPECT_EQ(reread.Find("a")->password_hash, "new");
  EXPECT_EQ(reread.Find("a")->must_change, MustChange::kNo);
  EXPECT_EQ(reread.Find("b")->password_hash, "b");
  EXPECT_EQ(reread.Find("c")->password_hash, "fresh");
  EXPECT_NE(users.Format().find("note = kept"), std::string::npos);
  EXPECT_FALSE(reread.Find("nobody"));
}

TEST(CatalogUsersTest, ALongGrantIsSpreadOverLinesThatReadBackWhole) {
  UsersFile users = Parsed("[a]\npassword = x\n");
  std::vector<std::string> granted;
  std::string list;
  // Ten names of 12 characters, thirty of 13 and 39 commas make 549 characters, far more than the
  // 199 that a line of the file may have. One applications line could not be read back, so the
  // list must be split between names.
  for (int i = 0; i < 40; ++i) {
    granted.push_back("Application" + std::to_string(i));
    list += (i ? "," : "") + granted.back();
  }
  ASSERT_TRUE(users.SetApplications("a", list));
  // The split must not show: the names come back complete and in the order given.
  EXPECT_EQ(Parsed(users.Format()).Find("a")->applications, granted);
}

TEST(CatalogUsersTest, GrantReplacesTheEarlierOne) {
  UsersFile users = Parsed("[a]\napplications = One\napplications = Two\n");
  // Lines of this key add up when read, so both old ones must go. If either stayed, One or Two
  // would still be granted.
  ASSERT_TRUE(users.SetApplications("a", "Three"));
  EXPECT_THAT(Parsed(users.Format()).Find("a")->applications, ElementsAre("Three"));
}

// For text that is not readable, connections_enabled is not looked at.
struct SettingsCase {
  const char* text;
  bool readable;
  bool connections_enabled;
};

class CatalogSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(CatalogSettingsTest, ReadsConnections) {
  std::string error;
  std::optional<CatalogSettingsFile> settings = CatalogSettingsFile::Parse(GetParam().text, error);
  ASSERT_EQ(settings.has_value(), GetParam().readable) << error;
  if (settings) {
    EXPECT_EQ(settings->ConnectionsEnabled(), GetParam().connections_enabled);
  }
}

// The key may be written in any letter case, but the value may not: "CONNECTIONS = disabled" is
// read and "Connections = Disabled" is refused. Without the key, connections are enabled. An
// unknown value or a repeated key refuses the file instead of falling back to that default.
INSTANTIATE_TEST_SUITE_P(Files, CatalogSettingsTest,
                         ::testing::Values(SettingsCase{"", true, true},
                                           SettingsCase{"connections = enabled\n", true, true},
                                           SettingsCase{"connections = disabled\n", true, false},
                                           // Only the keys before any section count.
                                           SettingsCase{"[other]\nconnections = disabled\n", true,
                                                        true},
                                           SettingsCase{"Connections = Disabled\n", false, true},
                                           SettingsCase{"CONNECTIONS = disabled\n", true, false},
                                           SettingsCase{"connections = off\n", false, true},
                                           SettingsCase{"connections = enabled\nconnections = "
                                                        "disabled\n",
                                                        false, true}));

TEST(CatalogSettingsTest, SwitchingConnectionsKeepsTheRest) {
  std::string error;
  std::optional<CatalogSettingsFile> settings =
      CatalogSettingsFile::Parse("owner = ops\n[notes]\nk = v\n", error);
  ASSERT_TRUE(settings) << error;
  // The new key has to go before [notes], since only keys outside any section count.
  settings->SetConnectionsEnabled(false);
  EXPECT_EQ(settings->Format(), "owner = ops\nconnections = disabled\n\n[notes]\nk = v\n");
  // This must change the existing line. A second connections line would make the file unreadable,
  // as the table above shows.
  settings->SetConnectionsEnabled(true);
  EXPECT_TRUE(CatalogSettingsFile::Parse(settings->Format(), error)->ConnectionsEnabled());
}

}  // namespace
}  // namespace olap
