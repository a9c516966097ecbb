// The catalog service's configuration file.
#include "platform/olap/service/configuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace olap {
namespace {

using ::testing::HasSubstr;

// The parser is handed the text itself. This path supplies the folder from which relative paths
// are read and the name that errors begin with or contain.
constexpr const char* kFile = "/etc/outline-delta/server.conf";
constexpr const char* kService =
    "[service]\nlisten = 127.0.0.1:8443\ncertificate = server.pem\nprivate-key = "
    "/keys/server.key\n";

TEST(ServiceConfigurationTest, ReadsEveryKeyWithPathsFromTheFilesFolder) {
  std::string error;
  const std::optional<ServiceConfiguration> read = ParseServiceConfiguration(
      "; the service\n[service]\nlisten = [::1]:9000\ncertificate = tls/server.pem\n"
      "private-key = /keys/server.key\nthreads = 4\nsession-minutes = 5\n"
      "[catalogs]\nmain = /var/lib/outline-delta-server/main\nplans = ../plans\n"
      "[logins]\nfailures-per-user = 3\nfailures-per-address = 7\nlockout-minutes = 2\n"
      "first-delay-ms = 100\nmax-delay-ms = 400\npassword-checks = 2\n",
      kFile, error);
  ASSERT_TRUE(read) << error;
  // The brackets that set an IPv6 address apart from its port are not part of the host.
  EXPECT_EQ(read->listen_host, "::1");
  EXPECT_EQ(read->listen_port, 9000);
  // A relative path starts at the folder of the file, so "tls/server.pem" lands in
  // /etc/outline-delta, while the absolute path of the key stays as it is.
  EXPECT_EQ(read->certificate_file, "/etc/outline-delta/tls/server.pem");
  EXPECT_EQ(read->private_key_file, "/keys/server.key");
  EXPECT_EQ(read->threads, 4);
  EXPECT_EQ(read->session_lifetime, std::chrono::minutes(5));
  ASSERT_EQ(read->catalogs.size(), 2u);
  EXPECT_EQ(read->catalogs[0].name, "main");
  EXPECT_EQ(read->catalogs[0].path, "/var/lib/outline-delta-server/main");
  // "../plans" is resolved too: from /etc/outline-delta it goes up to /etc, and no ".." is left in
  // the result.
  EXPECT_EQ(read->catalogs[1].path, "/etc/plans");
  EXPECT_EQ(read->logins.failures_per_user, 3);
  EXPECT_EQ(read->logins.failures_per_address, 7);
  EXPECT_EQ(read->logins.lockout, std::chrono::minutes(2));
  EXPECT_EQ(read->logins.first_delay, std::chrono::milliseconds(100));
  EXPECT_EQ(read->logins.max_delay, std::chrono::milliseconds(400));
  EXPECT_EQ(read->password_checks, 2);
}

TEST(ServiceConfigurationTest, LeftOutLimitsKeepTheirDefaults) {
  std::string error;
  const auto read =
      ParseServiceConfiguration(std::string(kService) + "[catalogs]\nmain = /c\n", kFile, error);
  ASSERT_TRUE(read) << error;
  // The expected values come from a fresh ServiceConfiguration, so a changed default needs no
  // change here.
  const ServiceConfiguration defaults;
  EXPECT_EQ(read->threads, defaults.threads);
  EXPECT_EQ(read->session_lifetime, defaults.session_lifetime);
  EXPECT_EQ(read->logins.failures_per_user, defaults.logins.failures_per_user);
  EXPECT_EQ(read->password_checks, defaults.password_checks);
}

// One configuration that must be refused. The label becomes the name of the test, and error is a
// part of the message, which names a line just in the cases that spell one out.
struct Broken {
  const char* label;
  std::string text;
  const char* error;
  // GoogleTest finds this friend when it prints a parameter and shows the short label instead of
  // the whole text.
  friend void PrintTo(const Broken& tried, std::ostream* os) { *os << tried.label; }
};

class BrokenConfigurationTest : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenConfigurationTest, IsRefusedWithTheFileAndTheLine) {
  std::string error;
  EXPECT_FALSE(ParseServiceConfiguration(GetParam().text, kFile, error));
  EXPECT_THAT(error, HasSubstr(kFile));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

const std::string kCatalogs = "[catalogs]\nmain = /c\n";

// A bad value is reported before a missing key: "HostName" has no certificate and
// "EmptyCertificate" no listen, yet each gets the message about the value it does give. A new case
// with a bad value can therefore leave out the other keys, but one about a missing key must be
// valid otherwise. "PortTooHigh" takes 65536, the first number past the range, and
// "Ipv6WithoutBrackets" takes ::1:80, where nothing shows whether 80 is a port or the end of the
// address.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenConfigurationTest,
    ::testing::Values(
        Broken{"Syntax", "[service\n", "line 1"},
        Broken{"NoService", kCatalogs, "there is no section [service]"},
        Broken{"NoCatalog", kService, "no catalog is named"},
        Broken{"UnknownSection", std::string(kService) + kCatalogs + "[server]\nport = 1\n",
               "line 7: the section [server] is none of"},
        Broken{"KeyOutsideSections", "threads = 2\n" + std::string(kService) + kCatalogs,
               "line 1: a key outside any section"},
        Broken{"UnknownKey", std::string(kService) + "port = 1\n" + kCatalogs,
               "line 5: [service] has no key \"port\""},
        Broken{"MisspeltLimit", std::string(kService) + kCatalogs + "[logins]\nfailures = 3\n",
               "[logins] has no key \"failures\""},
        Broken{"KeyTwice", std::string(kService) + "threads = 2\nthreads = 3\n" + kCatalogs,
               "line 6: threads appears twice (first at line 5)"},
        Broken{"SectionTwice", std::string(kService) + kCatalogs + "[catalogs]\nother = /d\n",
               "the section [catalogs] appears twice"},
        Broken{"NoListen", "[service]\ncertificate = a\nprivate-key = b\n" + kCatalogs,
               "[service] has no listen"},
        Broken{"NoKey", "[service]\nlisten = 0.0.0.0:1\ncertificate = a\n" + kCatalogs,
               "[service] has no private-key"},
        Broken{"HostName", "[service]\nlisten = olap.example.com:1\n" + kCatalogs,
               "listen is \"olap.example.com:1\""},
        Broken{"NoPort", "[service]\nlisten = 127.0.0.1\n" + kCatalogs, "listen is"},
        Broken{"Ipv6WithoutBrackets", "[service]\nlisten = ::1:80\n" + kCatalogs, "listen is"},
        Broken{"PortTooHigh", "[service]\nlisten = 127.0.0.1:65536\n" + kCatalogs,
               "from 0 to 65535"},
        Broken{"NotANumber", std::string(kService) + "threads = many\n" + kCatalogs,
               "threads is \"many\"; it must be a number from 2 to 1024"},
        Broken{"EmptyCertificate", "[service]\ncertificate =\n" + kCatalogs,
               "certificate names no file"},
        Broken{"CatalogNameRefused", std::string(kService) + "[catalogs]\n../x = /c\n", "catalog"},
        Broken{"CatalogTwice", std::string(kService) + "[catalogs]\nmain = /c\nmain = /d\n",
               "the catalog \"main\" is named twice"},
        Broken{"CatalogWithoutFolder", std::string(kService) + "[catalogs]\nmain =\n",
               "names no folder"},
        Broken{"DelaysReversed",
               std::string(kService) + kCatalogs +
                   "[logins]\nfirst-delay-ms = 500\nmax-delay-ms = 100\n",
               "max-delay-ms is less than first-delay-ms"}),
    [](const auto& info) { return std::string(info.param.label); });

// Unlike the tests above, this one goes through the function that opens the file, and the message
// ends with the system's own reason.
TEST(ServiceConfigurationTest, AFileThatCannotBeReadIsNamed) {
  std::string error;
  EXPECT_FALSE(ReadServiceConfiguration("/nonexistent/server.conf", error));
  EXPECT_EQ(error,
            "cannot read the configuration /nonexistent/server.conf: No such file or directory");
}

}  // namespace
}  // namespace olap
