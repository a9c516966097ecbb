/*
 * Checks where the driver finds its settings and which of two files wins. ReadOlapIni asks the
 * user's client.ini first and then the machine-wide olap.ini, and gives an empty string when
 * neither has the value. The sandbox supplies both files, and a SystemDirectoryLookup passed to
 * each call remembers where the machine-wide file was looked for. ReadRegistryValue reads
 * client.ini through a key path with backslashes and tells a missing value apart by its result.
 */
#include "src/driver/olap_settings.h"

#include <gtest/gtest.h>

#include "platform/olap/api/client_settings.h"
#include "tests/src/driver/driver_sandbox.h"

namespace {

struct SettingsCase {
  const char* name;
  std::optional<std::string> user_file;    // client.ini; none: no such file
  std::optional<std::string> system_file;  // olap.ini; none: no such file
  std::string expected;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kLong1025(1025, 'u');
// The longest user value that is accepted; one character more and the value counts as missing, so
// the machine-wide one is used.
const std::string kLong1024(1024, 'u');
const std::string kLong300(300, 's');

// An empty user value still wins, as the key is there. A machine-wide value that is too long is
// cut and not dropped: 300 characters become 254. In the case with the accented letter, 253 bytes
// and a letter of two bytes in UTF-8 make 255; a cut at 254 would split the letter, so it is left
// out whole and 253 remain.
const SettingsCase kCases[] = {
    {"UserValueWins", "[Login]\nServer = mine\n", "[Login]\nServer = machine\n", "mine"},
    {"EmptyUserValueWins", "[Login]\nServer =\n", "[Login]\nServer = machine\n", ""},
    {"MissingUserValueFallsThrough", "[Login]\nUser = me\n", "[Login]\nServer = machine\n",
     "machine"},
    {"UserValueOfAnotherSectionFallsThrough", "[Other]\nServer = mine\n",
     "[Login]\nServer = machine\n", "machine"},
    {"NoUserFile", std::nullopt, "[Login]\nServer = machine\n", "machine"},
    {"UserValueTooLongCountsAsMissing", "[Login]\nServer = " + kLong1025 + "\n",
     "[Login]\nServer = machine\n", "machine"},
    {"UserValueOfFullLength", "[Login]\nServer = " + kLong1024 + "\n",
     "[Login]\nServer = machine\n", kLong1024},
    {"SystemValueCutTo254", std::nullopt, "[Login]\nServer = " + kLong300 + "\n",
     std::string(254, 's')},
    {"SystemValueNotCutInsideACharacter", std::nullopt,
     "[Login]\nServer = " + std::string(253, 's') + "é\n", std::string(253, 's')},
    {"SectionAndKeyInAnyLetterCase", "[LOGIN]\nserver = mine\n", std::nullopt, "mine"},
    {"SystemSectionAndKeyInAnyLetterCase", std::nullopt, "[login]\nSERVER = machine\n", "machine"},
    {"NothingAnywhere", std::nullopt, std::nullopt, ""},
    {"EmptySystemValue", std::nullopt, "[Login]\nServer =\n", ""},
};

class ReadOlapIniTest : public testing::TestWithParam<SettingsCase> {
 protected:
  DriverSandbox sandbox_;
};

TEST_P(ReadOlapIniTest, LooksUpInOrder) {
  const SettingsCase& c = GetParam();
  // A case without a file leaves it unwritten, which is different from an empty file or an empty
  // value.
  if (c.user_file) sandbox_.Dir().Write("config/olap/client.ini", *c.user_file);
  if (c.system_file) sandbox_.Dir().Write("etc/olap.ini", *c.system_file);
  desktop::SystemDirectoryLookup lookup;
  EXPECT_EQ(driver::ReadOlapIni("Login", "Server", lookup), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOlapIniTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOlapIniSystemDirectoryTest, LookedUpOnceEvenWithoutOlapIni) {
  DriverSandbox sandbox;
  desktop::SystemDirectoryLookup lookup;
  EXPECT_EQ(driver::ReadOlapIni("Login", "Server", lookup), "");
  sandbox.Dir().Write("later/olap.ini", "[Login]\nServer = later\n");
  sandbox.Set("XDG_CONFIG_DIRS", sandbox.Dir() / "later");
  // The same lookup still finds nothing, although the variable now names a folder with an
  // olap.ini: the first failed search was remembered. A new lookup finds it.
  EXPECT_EQ(driver::ReadOlapIni("Login", "Server", lookup), "");
  desktop::SystemDirectoryLookup fresh;
  EXPECT_EQ(driver::ReadOlapIni("Login", "Server", fresh), "later");
}

// The driver's settings and the client API's server catalogs come from the
// same machine-wide file, whatever stands before its folder in the variable.
TEST(ReadOlapIniSystemDirectoryTest, LoginAndServersComeFromTheSameFile) {
  DriverSandbox sandbox;
  const std::string catalog = sandbox.Dir() / "catalog";
  sandbox.Dir().Write("xdg/olap.ini", "[Servers]\nsrv = " + catalog + "\n[Login]\nServer = srv\n");
  // The relative entry comes first and has to be passed over, by the driver and by the client API
  // alike.
  sandbox.Set("XDG_CONFIG_DIRS", "relative/dir:" + (sandbox.Dir() / "xdg"));
  desktop::SystemDirectoryLookup lookup;
  EXPECT_EQ(driver::ReadOlapIni("Login", "Server", lookup), "srv");
  olap::ServerLocation location;
  std::string message;
  ASSERT_TRUE(olap::FindServer("srv", location, message)) << message;
  EXPECT_EQ(location.catalog_path, catalog);
}

TEST(ReadRegistryValueTest, ReadsOnlyTheClientKey) {
  DriverSandbox sandbox;
  sandbox.Dir().Write("config/olap/client.ini", "[Login]\nUser = me\n");
  const struct {
    const char* key_path;
    const char* value_name;
    bool found;
    const char* text;
  } cases[] = {
      {"Software\\Olap Client\\Login", "User", true, "me"},
      {"SOFTWARE\\olap client\\login", "user", true, "me"},
      {"Software\\Olap Client\\Login", "Server", false, ""},
      {"Software\\Other\\Login", "User", false, ""},
      {"Login", "User", false, ""},
  };
  for (const auto& c : cases) {
    // Starts with other text to show that a failed read empties it and does not leave the old
    // value in place.
    std::string text = "stale";
    EXPECT_EQ(driver::ReadRegistryValue(driver::RegistryRoot::kCurrentUser, c.key_path,
                                        c.value_name, text),
              c.found)
        << c.key_path << " " << c.value_name;
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
