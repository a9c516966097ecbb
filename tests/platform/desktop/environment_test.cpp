/*
 * Checks how folders are found from environment variables, and what is used when these are unset,
 * empty or relative. The tests set the variables through ScopedEnvironmentVariable objects that
 * live as long as the check, then compare what the lookups return.
 */
#include "platform/desktop/environment.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/desktop/test_environment.h"

namespace {

// The exact spelling wins even when another was set first, an empty value counts as found, and a
// longer name such as OLAPPATHS does not match.
TEST(FindEnvironmentNoCaseTest, MatchesTheNameWithoutRegardToCase) {
  const struct {
    std::vector<std::pair<std::string, std::string>> variables;
    std::optional<std::string> expected;
  } cases[] = {
      {{{"OLAPPATH", "/opt/olap"}}, "/opt/olap"},
      {{{"OlapPath", "/opt/mixed"}}, "/opt/mixed"},
      {{{"olappath", ""}}, ""},
      {{{"OlapPath", "/opt/mixed"}, {"OLAPPATH", "/opt/exact"}}, "/opt/exact"},
      {{{"OLAPPATHS", "/no"}, {"XOLAPPATH", "/no"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<ScopedEnvironmentVariable>> set;
    // Variables of the test's own environment would be found too, so the spellings used here are
    // cleared before the case sets its own.
    for (const char* name : {"OLAPPATH", "OlapPath", "olappath"}) {
      set.push_back(std::make_unique<ScopedEnvironmentVariable>(name, std::nullopt));
    }
    for (const auto& [name, value] : c.variables) {
      set.push_back(std::make_unique<ScopedEnvironmentVariable>(name, value));
    }
    EXPECT_EQ(desktop::FindEnvironmentNoCase("OLAPPATH"), c.expected)
        << "first variable " << (c.variables.empty() ? "none" : c.variables[0].first);
    // OlapPath gives the same empty string for an unset and for an empty variable.
    EXPECT_EQ(desktop::OlapPath(), c.expected.value_or(""));
  }
}

TEST(BaseFoldersTest, FollowTheVariablesOrFallBackToHome) {
  const struct {
    std::optional<std::string> config_home;
    std::optional<std::string> cache_home;
    // A list parted by colons, of which the first absolute path counts: "::/etc/c" begins with two
    // empty entries, which are passed over, and gives /etc/c. With no absolute entry the default
    // /etc/xdg is used.
    std::optional<std::string> config_dirs;
    std::string expected_config;
    std::string expected_cache;
    std::string expected_first_dir;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, "/home/u/.config", "/home/u/.cache", "/etc/xdg"},
      {"/c", "/k", "/etc/a:/etc/b", "/c", "/k", "/etc/a"},
      {"", "", "", "/home/u/.config", "/home/u/.cache", "/etc/xdg"},
      {"relative", "relative", "relative:/etc/b", "/home/u/.config", "/home/u/.cache", "/etc/b"},
      {std::nullopt, std::nullopt, "::/etc/c", "/home/u/.config", "/home/u/.cache", "/etc/c"},
      {std::nullopt, std::nullopt, "only/relative", "/home/u/.config", "/home/u/.cache",
       "/etc/xdg"},
  };
  ScopedEnvironmentVariable home("HOME", "/home/u");
  for (const auto& c : cases) {
    ScopedEnvironmentVariable config_home("XDG_CONFIG_HOME", c.config_home);
    ScopedEnvironmentVariable cache_home("XDG_CACHE_HOME", c.cache_home);
    ScopedEnvironmentVariable config_dirs("XDG_CONFIG_DIRS", c.config_dirs);
    EXPECT_EQ(desktop::ConfigHome(), c.expected_config);
    EXPECT_EQ(desktop::CacheHome(), c.expected_cache);
    EXPECT_EQ(desktop::FirstConfigDir(), c.expected_first_dir)
        << "XDG_CONFIG_DIRS " << c.config_dirs.value_or("(unset)");
  }
}

TEST(HomeDirectoryTest, WithoutHomeTakesTheAccountsFolder) {
  ScopedEnvironmentVariable home("HOME", std::nullopt);
  const std::string found = desktop::HomeDirectory();
  // The account's folder depends on the machine, so only its form is checked. The test stops here
  // on an empty string, for which front() is undefined.
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), '/');
}

}  // namespace
