#include "platform/desktop/settings_files.h"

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
  ScopedEnvironmentVariable changed("XDG_CONFIG_DIRS", "/second");
  EXPECT_EQ(lookup.Get(), "/first");
  EXPECT_EQ(desktop::SystemDirectoryLookup().Get(), "/second");
}

}  // namespace
