/*
 * Checks how FindServer turns a server name into a catalog folder or a service address by way of
 * the user's and the machine's settings files. The fixture points the two XDG variables into a
 * temporary folder, so the files a test writes are found by the ordinary search. Tests write only
 * the files they need, and a missing one is passed over without an error. Results are read from
 * ServerLocation, failures from the message.
 */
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
  // Both folders exist before a test starts, but neither settings file does, so a test can put a
  // link or a folder in its place.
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

  // Stands before the two guards because members are destroyed in reverse order: the variables are
  // put back before the folder they point into is given up.
  test_support::TemporaryFolder temp_;
  // Optional because a guard sets its variable as soon as it is made and can be neither copied nor
  // assigned; SetUp builds it in place.
  std::optional<ScopedEnvironmentVariable> config_home_;
  std::optional<ScopedEnvironmentVariable> config_dirs_;
};

TEST_F(ClientSettingsTest, UserSettingsComeBeforeTheMachineSettings) {
  WriteUserSettings("[Servers]\nboth = /user/both\n");
  WriteMachineSettings("[Servers]\nboth = /machine/both\nmachine = /machine/only\n");
  ServerLocation location;
  std::string message;
  ASSERT_TRUE(FindServer("both", location, message)) << message;
  EXPECT_EQ(location.catalog_path, "/user/both");
  // A name that the user's file does not have sends the search on to the machine's file.
  ASSERT_TRUE(FindServer("machine", location, message)) << message;
  EXPECT_EQ(location.catalog_path, "/machine/only");
}

TEST_F(ClientSettingsTest, AnUnknownServerIsNamedWithTheFilesLookedIn) {
  // The name "other" appears only as a value under [Login], so a search that ignored sections
  // could take it for a server.
  WriteUserSettings("[Servers]\ndemo = /somewhere\n[Login]\nServer = other\n");
  for (const char* server : {"other", "nowhere"}) {
    ServerLocation location;
    std::string message;
    EXPECT_FALSE(FindServer(server, location, message)) << server;
    EXPECT_EQ(message, "no server named \"" + std::string(server) +
                           "\" in the section [Servers] of " + user_file() + " or " +
                           machine_file());
  }
}

// As host names, and as the settings of the platform they stand for: the
// section, and the server names, in any letter case.
TEST_F(ClientSettingsTest, FindsTheServerWithoutRegardToLetterCase) {
  // The section comes twice in different spellings, and the entries of both parts count.
  WriteUserSettings("[servers]\nDemo = /somewhere\n[SERVERS]\nTest = /elsewhere\n");
  for (const auto& [server, catalog] :
       {std::pair{"demo", "/somewhere"}, {"DEMO", "/somewhere"}, {"test", "/elsewhere"}}) {
    ServerLocation location;
    std::string message;
    EXPECT_TRUE(FindServer(server, location, message)) << server << ": " << message;
    EXPECT_EQ(location.catalog_path, catalog) << server;
  }
}

TEST_F(ClientSettingsTest, ARelativePathIsTakenFromTheLinkedSettingsFilesFolder) {
  fs::create_directories(temp_.Path() / "checkout");
  temp_.Write("checkout/client.ini", "[Servers]\ndemo = catalog\nup = ../shared/cat\n");
  // The settings file is a link into checkout, and relative paths start from the folder of its
  // target: catalog becomes checkout/catalog, and ../shared/cat becomes shared/cat. Neither of
  // them exists, so finding a server does not depend on its folder being there.
  fs::create_symlink(temp_.Path() / "checkout" / "client.ini", user_file());
  ServerLocation location;
  std::string message;
  ASSERT_TRUE(FindServer("demo", location, message)) << message;
  // The temporary folder may itself be reached through a link, so the expected path is resolved as
  // well.
  EXPECT_EQ(location.catalog_path, (fs::canonical(temp_.Path()) / "checkout" / "catalog").string());
  ASSERT_TRUE(FindServer("up", location, message)) << message;
  EXPECT_EQ(location.catalog_path, (fs::canonical(temp_.Path()) / "shared" / "cat").string());
}

TEST_F(ClientSettingsTest, ABrokenSettingsFileIsReportedWithItsLine) {
  // The server asked for stands before the bad line, and the lookup fails all the same: a file
  // with a broken line gives no answers.
  WriteUserSettings("[Servers]\ndemo = /x\nnot a setting\n");
  ServerLocation location;
  std::string message;
  EXPECT_FALSE(FindServer("demo", location, message));
  EXPECT_EQ(message, "the client settings file " + user_file() +
                         " cannot be read: line 3 is neither a [section] header nor a key = value");
}

TEST_F(ClientSettingsTest, AServerWithoutAPathIsReported) {
  // There is no user's file here, so the line comes from the machine's file. A key without a value
  // is an error of its own, not an unknown server.
  WriteMachineSettings("[Servers]\ndemo =\n");
  ServerLocation location;
  std::string message;
  EXPECT_FALSE(FindServer("demo", location, message));
  EXPECT_THAT(message, HasSubstr("names no catalog folder for the server \"demo\" (line 2)"));
}

TEST_F(ClientSettingsTest, AFolderInPlaceOfTheSettingsFileIsReported) {
  // Something stands at the file's path but cannot be read as one, and unlike a missing file this
  // ends the search with an error.
  fs::create_directories(user_file());
  ServerLocation location;
  std::string message;
  EXPECT_FALSE(FindServer("demo", location, message));
  EXPECT_THAT(message, HasSubstr("cannot read the client settings file " + user_file()));
}

TEST_F(ClientSettingsTest, AServiceIsNamedByItsAddressWithItsCaFileBesideIt) {
  fs::create_directories(temp_.Path() / "checkout");
  temp_.Write("checkout/client.ini",
              "[Servers]\nprod = https://olap.example.com:8443/main\nprod.CAFile = tls/ca.pem\n"
              "test = https://[::1]:9000\nother.CAFile = /elsewhere.pem\n");
  fs::create_symlink(temp_.Path() / "checkout" / "client.ini", user_file());
  ServerLocation location;
  std::string message;
  ASSERT_TRUE(FindServer("prod", location, message)) << message;
  // The service part is filled for an https address; the assertion guards the accesses that
  // follow.
  ASSERT_TRUE(location.service);
  EXPECT_EQ(location.service->host, "olap.example.com");
  EXPECT_EQ(location.service->port, 8443);
  EXPECT_EQ(location.service->catalog, "main");
  EXPECT_EQ(location.service->ca_file,
            (fs::canonical(temp_.Path()) / "checkout" / "tls" / "ca.pem").string());
  // The same location is used again, so this call must also clear the CA file found for prod. The
  // brackets around the IPv6 address are not part of the host.
  ASSERT_TRUE(FindServer("test", location, message)) << message;
  EXPECT_EQ(location.service->host, "::1");
  EXPECT_EQ(location.service->ca_file, "") << "the CA file of another server is not this one's";
}

TEST_F(ClientSettingsTest, AnAddressThatNamesNoServiceIsReportedWithItsLine) {
  WriteUserSettings("[Servers]\n\nplain = http://127.0.0.1:8080\n");
  ServerLocation location;
  std::string message;
  EXPECT_FALSE(FindServer("plain", location, message));
  EXPECT_EQ(message, "the client settings file " + user_file() +
                         " names no catalog service for the server \"plain\" (line 3): "
                         "\"http://127.0.0.1:8080\" names a plain connection; the catalog "
                         "service speaks TLS only (https://)");
}

TEST_F(ClientSettingsTest, OnlyCatalogFoldersAreNamedCatalogs) {
  WriteUserSettings(
      "[Servers]\nlocal = /srv/olap/main\nprod = https://olap.example.com:8443\n"
      "prod.CAFile = /etc/ssl/ca.pem\n");
  WriteMachineSettings("[servers]\nshared = /srv/olap/shared\n");
  // The address of prod is left out, and so is its CA file, although that value looks like a
  // folder's path. The user's catalogs come before the machine's.
  EXPECT_THAT(NamedServerCatalogs(), ::testing::ElementsAre("/srv/olap/main", "/srv/olap/shared"));
}

}  // namespace
}  // namespace olap
