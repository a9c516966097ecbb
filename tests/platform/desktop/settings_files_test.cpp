/*
 * Checks where the client settings files are expected, by setting HOME and the XDG variables for
 * one test and comparing the paths that come back. None of the files is created, since only their
 * names matter here. The guards put the old variables back, so the cases do not disturb each
 * other.
 */
#include "platform/desktop/settings_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/desktop/test_environment.h"

namespace {

TEST(UserSettingsFileTest, LiesInTheUsersConfigFolder) {
  ScopedEnvironmentVariable config("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(desktop::UserSettingsFile(), "/cfg/olap/client.ini");
}

TEST(SystemDirectoryLookupTest, LooksUpOnceAndRemembers) {
  desktop::SystemDirectoryLookup lookup;
  ScopedEnvironmentVariable first("XDG_CONFIG_DIRS", "/first");
  EXPECT_EQ(lookup.Get(), "/first");
  // The same lookup object keeps its first answer, and only a fresh one sees the change. The two
  // guards are undone in reverse order, so the value from before the test is the last to be
  // restored.
  ScopedEnvironmentVariable changed("XDG_CONFIG_DIRS", "/second");
  EXPECT_EQ(lookup.Get(), "/first");
  EXPECT_EQ(desktop::SystemDirectoryLookup().Get(), "/second");
}

// In the optional fields nullopt removes the variable, while an empty string leaves it set but
// empty; both must lead to the defaults.
struct LocationCase {
  const char* label;
  std::optional<std::string> config_home;
  std::optional<std::string> config_dirs;
  const char* user_file;
  const char* machine_file;
  friend void PrintTo(const LocationCase& tried, std::ostream* os) { *os << tried.label; }
};

class ClientSettingsFilesTest : public ::testing::TestWithParam<LocationCase> {};

// Relative entries of the variables are ignored, as the base-directory rules
// ask: the machine's file is olap.ini in the first absolute folder.
TEST_P(ClientSettingsFilesTest, FollowTheBaseDirectoryVariables) {
  ScopedEnvironmentVariable home("HOME", "/home/ann");
  ScopedEnvironmentVariable config_home("XDG_CONFIG_HOME", GetParam().config_home);
  ScopedEnvironmentVariable config_dirs("XDG_CONFIG_DIRS", GetParam().config_dirs);
  // The order counts: the user's file comes before the machine's.
  EXPECT_THAT(desktop::ClientSettingsFiles(),
              ::testing::ElementsAre(GetParam().user_file, GetParam().machine_file));
}

INSTANTIATE_TEST_SUITE_P(
    Variables, ClientSettingsFilesTest,
    ::testing::Values(
        LocationCase{"Unset", std::nullopt, std::nullopt, "/home/ann/.config/olap/client.ini",
                     "/etc/xdg/olap.ini"},
        LocationCase{"Set", "/cfg", "/one:/two", "/cfg/olap/client.ini", "/one/olap.ini"},
        LocationCase{"Empty", "", "", "/home/ann/.config/olap/client.ini", "/etc/xdg/olap.ini"},
        LocationCase{"Relative", "cfg", "etc:/two", "/home/ann/.config/olap/client.ini",
                     "/two/olap.ini"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
