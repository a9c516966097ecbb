// The calls as they travel between the client and the catalog service.
#include "platform/olap/protocol/calls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace olap {
namespace {

using ::testing::HasSubstr;

// Sends calls through EncodeCall and ParseCall and compares what comes back, then feeds ParseCall
// and ParseSessionToken input that they must refuse. A round trip needs both CallPath and
// EncodeCall, because the path picks the kind of call and the body fills in its fields. Each
// RefusedCall runs as a test of its own through RefusedCallTest, which looks for a part of the
// error text. The token here is well formed, and the last test derives its malformed ones from it.
const std::string kToken(64, 'a');

TEST(ServiceCallTest, EveryCallArrivesAsItWasSent) {
  // The two logins differ in their optional parts: the first has a new password and leaves the
  // last two fields empty, the second has no new password but asks for activation and fills them.
  LoginRequest password_change{"alice", "old", "new", false, {}, {}};
  LoginRequest automatic{"bob", "pw", std::nullopt, true, "Sample", "Basic"};
  const ServiceCall calls[] = {
      LoginCall{"main", password_change}, LoginCall{"", automatic}, LogoutCall{},
      ActivateCall{"Sample", ""},         ListApplicationsCall{},   ListDatabasesCall{"Sample"},
      OutlineCall{"Sample", "Basic"},
  };
  for (const ServiceCall& sent : calls) {
    std::string error;
    const std::optional<ServiceCall> read = ParseCall(CallPath(sent), EncodeCall(sent), error);
    ASSERT_TRUE(read) << CallPath(sent) << ": " << error;
    EXPECT_EQ(read->index(), sent.index());
    // Comparing encodings spares a comparison for each type of call, but a field that EncodeCall
    // left out would be missing on both sides. That is why the first login is checked field by
    // field below.
    EXPECT_EQ(EncodeCall(*read), EncodeCall(sent));
  }
  std::string error;
  const auto read = ParseCall(CallPath(calls[0]), EncodeCall(calls[0]), error);
  const LoginCall& login = std::get<LoginCall>(*read);
  EXPECT_EQ(login.catalog, "main");
  EXPECT_EQ(login.login.user, "alice");
  EXPECT_EQ(login.login.password, "old");
  EXPECT_EQ(login.login.new_password, std::optional<std::string>("new"));
  EXPECT_FALSE(login.login.activate);
}

TEST(ServiceCallTest, NamesThatAreNotUtf8StillTravelInsteadOfStoppingTheCall) {
  const std::string encoded = EncodeCall(ListDatabasesCall{"Sales\xff"});
  std::string error;
  const auto read = ParseCall("/v1/databases", encoded, error);
  ASSERT_TRUE(read) << error;
  // The byte 0xFF occurs nowhere in UTF-8, so it cannot travel in JSON as it is. It may arrive
  // changed, but must not vanish, or the call would name another application, "Sales".
  EXPECT_NE(std::get<ListDatabasesCall>(*read).application, "Sales");
}

struct RefusedCall {
  const char* label;
  const char* path;
  std::string body;
  const char* error;
  // GoogleTest finds this by argument-dependent lookup and prints the label instead of the bytes
  // of the struct.
  friend void PrintTo(const RefusedCall& tried, std::ostream* os) { *os << tried.label; }
};

class RefusedCallTest : public ::testing::TestWithParam<RefusedCall> {};

TEST_P(RefusedCallTest, IsRefusedWithTheReason) {
  std::string error;
  EXPECT_FALSE(ParseCall(GetParam().path, GetParam().body, error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedCallTest,
    ::testing::Values(
        RefusedCall{"UnknownPath", "/v1/users", "{}", "no such call"},
        RefusedCall{"NotJson", "/v1/applications", "{", "not JSON"},
        RefusedCall{"NotAnObject", "/v1/applications", "[]", "not a JSON object"},
        RefusedCall{"Empty", "/v1/applications", "", "not JSON"},
        RefusedCall{"MissingUser", "/v1/login", R"({"password":"x"})", "\"user\" is missing"},
        RefusedCall{"NumberAsUser", "/v1/login", R"({"user":1,"password":"x"})",
                    "\"user\" is not a text"},
        RefusedCall{"NulInPassword", "/v1/login", R"({"user":"a","password":"x\u0000y"})",
                    "\"password\" holds a NUL character"},
        RefusedCall{"ActivateNotABoolean", "/v1/login",
                    R"({"user":"a","password":"x","activate":"yes"})",
                    "\"activate\" is neither true nor false"},
        RefusedCall{"NullNewPassword", "/v1/login",
                    R"({"user":"a","password":"x","new_password":null})",
                    "\"new_password\" is not a text"},
        RefusedCall{"MissingDatabase", "/v1/outline", R"({"application":"Sample"})",
                    "\"database\" is missing"},
        RefusedCall{"TooLong", "/v1/databases",
                    R"({"application":")" + std::string(kMaxCallBytes, 'x') + "\"}",
                    "longer than"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SessionTokenTest, OnlyABearerOfSixtyFourHexadecimalDigitsNamesASession) {
  EXPECT_EQ(ParseSessionToken("Bearer " + kToken), kToken);
  // The case with two blanks drops one digit, so it is exactly as long as a good header and a
  // check of the length alone would let it through. The others have 65 or 63 digits, capital
  // digits, or a wrong or missing scheme.
  for (const std::string& refused :
       {std::string(), kToken, "bearer " + kToken, "Bearer " + kToken + "0",
        "Bearer " + kToken.substr(1), "Bearer " + std::string(64, 'A'),
        "Bearer  " + kToken.substr(1), "Basic " + kToken}) {
    EXPECT_FALSE(ParseSessionToken(refused)) << refused;
  }
}

}  // namespace
}  // namespace olap
