#include "platform/olap/api/client_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/platform/desktop/test_environment.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class ClientSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(user_folder() / "olap");
    fs::create_directories(machine_folder());
    config_home_.emplace("XDG_CONFIG_HOME", user_folder().string());
    config_dirs_.emplace("XDG_CONFIG_DIRS", machine_folder().string());
  }

  fs::path user_folder() const { return temp_.Path() / "user"; }
  fs::path machine_folder() const { return temp_.Path() / "machine"; }
  std::string user_file() const { return (user_folder() / "olap" / "client.ini").string(); }
  std::string machine_file() const { return (machine_folder() / "olap.ini").string(); }

  void WriteUserSettings(const std::string& text) { temp_.Write("user/olap/client.ini", text); }
  void WriteMachineSettings(const std::string& text) { temp_.Write("machine/olap.ini", text); }

  test_support::TemporaryFolder temp_;
  std::optional<ScopedEnvironmentVariable> config_home_;
  std::optional<ScopedEnvironmentVariable> config_dirs_;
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
  for (const char* server : {"other", "nowhere"}) {
    std::string path, message;
    EXPECT_FALSE(FindServerCatalog(server, path, message)) << server;
    EXPECT_EQ(message, "no server named \"" + std::string(server) +
                           "\" in the section [Servers] of " + user_file() + " or " +
                           machine_file());
  }
}

// As host names, and as the settings of the platform they stand for: the
// section, and the server names, in any letter case.
TEST_F(ClientSettingsTest, FindsTheServerWithoutRegardToLetterCase) {
  WriteUserSettings("[servers]\nDemo = /somewhere\n[SERVERS]\nTest = /elsewhere\n");
  for (const auto& [server, catalog] :
       {std::pair{"demo", "/somewhere"}, {"DEMO", "/somewhere"}, {"test", "/elsewhere"}}) {
    std::string path, message;
    EXPECT_TRUE(FindServerCatalog(server, path, message)) << server << ": " << message;
    EXPECT_EQ(path, catalog) << server;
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

}  // namespace
}  // namespace olap
