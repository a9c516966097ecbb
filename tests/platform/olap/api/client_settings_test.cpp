#include "platform/olap/api/client_settings.h"

#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/platform/olap/outline_fixture.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class ClientSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(user_folder() / "olap");
    fs::create_directories(machine_folder());
    environment_.Set("XDG_CONFIG_HOME", user_folder().c_str());
    environment_.Set("XDG_CONFIG_DIRS", machine_folder().c_str());
  }

  fs::path user_folder() const { return temp_.Path() / "user"; }
  fs::path machine_folder() const { return temp_.Path() / "machine"; }
  std::string user_file() const { return (user_folder() / "olap" / "client.ini").string(); }
  std::string machine_file() const { return (machine_folder() / "olap.ini").string(); }

  void WriteUserSettings(const std::string& text) { temp_.Write("user/olap/client.ini", text); }
  void WriteMachineSettings(const std::string& text) { temp_.Write("machine/olap.ini", text); }

  test_support::TemporaryFolder temp_;
  ScopedEnvironment environment_;
};

TEST_F(ClientSettingsTest, UserSettingsComeBeforeTheMachineSettings) {
  WriteUserSettings("[Servers]\nboth = /user/both\n");
  WriteMachineSettings("[Servers]\nboth = /machine/both\nmachine = /machine/only\n");
  std::string path, message;
  ASSERT_TRUE(FindServerCatalog("both", path, message)) << message;
  EXPECT_EQ(path, "/user/both");
  ASSERT_TRUE(FindServerCatalog("machine", path, message)) << message;
  EXPECT_EQ(path, "/machine/only");
}

TEST_F(ClientSettingsTest, AnUnknownServerIsNamedWithTheFilesLookedIn) {
  WriteUserSettings("[Servers]\ndemo = /somewhere\n[Login]\nServer = other\n");
  for (const char* server : {"other", "Demo", "nowhere"}) {
    std::string path, message;
    EXPECT_FALSE(FindServerCatalog(server, path, message)) << server;
    EXPECT_EQ(message, "no server named \"" + std::string(server) +
                           "\" in the section [Servers] of " + user_file() + " or " +
                           machine_file());
  }
}

TEST_F(ClientSettingsTest, ARelativePathIsTakenFromTheLinkedSettingsFilesFolder) {
  fs::create_directories(temp_.Path() / "checkout");
  temp_.Write("checkout/client.ini", "[Servers]\ndemo = catalog\nup = ../shared/cat\n");
  fs::create_symlink(temp_.Path() / "checkout" / "client.ini", user_file());
  std::string path, message;
  ASSERT_TRUE(FindServerCatalog("demo", path, message)) << message;
  EXPECT_EQ(path, (fs::canonical(temp_.Path()) / "checkout" / "catalog").string());
  ASSERT_TRUE(FindServerCatalog("up", path, message)) << message;
  EXPECT_EQ(path, (fs::canonical(temp_.Path()) / "shared" / "cat").string());
}

TEST_F(ClientSettingsTest, ABrokenSettingsFileIsReportedWithItsLine) {
  WriteUserSettings("[Servers]\ndemo = /x\nnot a setting\n");
  std::string path, message;
  EXPECT_FALSE(FindServerCatalog("demo", path, message));
  EXPECT_EQ(message, "the client settings file " + user_file() +
                         " cannot be read: line 3 is neither a [section] header nor a key = value");
}

TEST_F(ClientSettingsTest, AServerWithoutAPathIsReported) {
  WriteMachineSettings("[Servers]\ndemo =\n");
  std::string path, message;
  EXPECT_FALSE(FindServerCatalog("demo", path, message));
  EXPECT_THAT(message, HasSubstr("names no catalog folder for the server \"demo\" (line 2)"));
}

TEST_F(ClientSettingsTest, AFolderInPlaceOfTheSettingsFileIsReported) {
  fs::create_directories(user_file());
  std::string path, message;
  EXPECT_FALSE(FindServerCatalog("demo", path, message));
  EXPECT_THAT(message, HasSubstr("cannot read the client settings file " + user_file()));
}

struct LocationCase {
  const char* label;
  const char* config_home;
  const char* config_dirs;
  const char* user_file;
  const char* machine_file;
  friend void PrintTo(const LocationCase& tried, std::ostream* os) { *os << tried.label; }
};

class ClientSettingsLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ClientSettingsLocationTest, FollowsTheBaseDirectoryVariables) {
  ScopedEnvironment environment;
  environment.Set("HOME", "/home/ann");
  environment.Set("XDG_CONFIG_HOME", GetParam().config_home);
  environment.Set("XDG_CONFIG_DIRS", GetParam().config_dirs);
  EXPECT_THAT(ClientSettingsFiles(), ElementsAre(GetParam().user_file, GetParam().machine_file));
}

INSTANTIATE_TEST_SUITE_P(
    Variables, ClientSettingsLocationTest,
    ::testing::Values(
        LocationCase{"Unset", nullptr, nullptr, "/home/ann/.config/olap/client.ini",
                     "/etc/xdg/olap.ini"},
        LocationCase{"Set", "/cfg", "/one:/two", "/cfg/olap/client.ini", "/one/olap.ini"},
        LocationCase{"Empty", "", "", "/home/ann/.config/olap/client.ini", "/etc/xdg/olap.ini"},
        LocationCase{"Relative", "cfg", "etc:/two", "/home/ann/.config/olap/client.ini",
                     "/etc/xdg/olap.ini"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace olap
