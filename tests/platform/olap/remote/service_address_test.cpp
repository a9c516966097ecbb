// How the client settings name a catalog service.
#include "platform/olap/remote/service_address.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace olap {
namespace {

using ::testing::HasSubstr;

// Checks how ParseServiceAddress splits a setting into host, port and catalog, and how
// NamesService tells such a setting from a folder path or a bare word. Accepted values are
// compared field by field, and refused ones by a part of the error. Url() returns a uniform form,
// with the scheme in lower case, the port written out and the catalog left off.
TEST(ServiceAddressTest, NamesHostPortAndCatalog) {
  const struct {
    const char* value;
    const char* host;
    int port;
    const char* catalog;
    const char* url;
  } cases[] = {
      {"https://olap.example.com:8443", "olap.example.com", 8443, "",
       "https://olap.example.com:8443"},
      {"HTTPS://127.0.0.1:1/main", "127.0.0.1", 1, "main", "https://127.0.0.1:1"},
      {"https://olap/main/", "olap", 443, "main", "https://olap:443"},
      {"https://[::1]:65535/plans", "::1", 65535, "plans", "https://[::1]:65535"},
      {"https://[2001:db8::7]", "2001:db8::7", 443, "", "https://[2001:db8::7]:443"},
  };
  for (const auto& tried : cases) {
    std::string error;
    const std::optional<ServiceAddress> address = ParseServiceAddress(tried.value, error);
    ASSERT_TRUE(address) << tried.value << ": " << error;
    EXPECT_EQ(address->host, tried.host);
    EXPECT_EQ(address->port, tried.port);
    EXPECT_EQ(address->catalog, tried.catalog);
    EXPECT_EQ(address->Url(), tried.url);
    EXPECT_TRUE(NamesService(tried.value));
  }
}

TEST(ServiceAddressTest, RefusesWhatNamesNoService) {
  // The ports 0 and 65536 lie just outside the range. "+1" is refused although many number parsers
  // accept a sign.
  const std::pair<const char*, const char*> refused[] = {
      {"http://127.0.0.1:8080", "plain connection"},
      {"ftp://host", "does not begin with https://"},
      {"https://", "names no host"},
      {"https://:8443", "names no host"},
      {"https://host name:1", "names no host"},
      {"https://user@host:1", "names no host"},
      {"https://host:", "no port from 1 to 65535"},
      {"https://host:0", "no port from 1 to 65535"},
      {"https://host:65536", "no port from 1 to 65535"},
      {"https://host:+1", "no port from 1 to 65535"},
      {"https://[::1", "does not close it"},
      {"https://[example]:1", "no IPv6 address"},
      {"https://[::1]x", "something else than a port"},
      {"https://host/a/b", "more than a catalog"},
      {"https://host/a?b", "more than a catalog"},
  };
  for (const auto& [value, why] : refused) {
    std::string error;
    EXPECT_FALSE(ParseServiceAddress(value, error)) << value;
    EXPECT_THAT(error, HasSubstr(why)) << value;
  }
  EXPECT_FALSE(NamesService("/srv/olap/main"));
  EXPECT_FALSE(NamesService("https"));
}

}  // namespace
}  // namespace olap
