// The service's replies as they travel.
#include "platform/olap/protocol/reply.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace olap {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Passes replies through EncodeReply and ParseReply and compares the fields, then gives ParseReply
// bodies that it must refuse. The round trip uses two replies, one with an error status, a message
// containing quotes and a list of names, the other with a session and its duration. Each refused
// body is paired with a part of the expected error.
TEST(ServiceReplyTest, ArrivesAsItWasSent) {
  ServiceReply sent;
  sent.status = OLAP_STATUS_ACCESS_DENIED;
  sent.message = "user \"bob\" may not see the application \"Finance\"";
  sent.names = {"Basic", "Budget"};
  std::string error;
  std::optional<ServiceReply> read = ParseReply(EncodeReply(sent), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->status, sent.status);
  EXPECT_EQ(read->message, sent.message);
  EXPECT_THAT(read->names, ElementsAre("Basic", "Budget"));

  // The status is left at its default, which has to arrive as OLAP_OK.
  ServiceReply login;
  login.session = std::string(64, 'f');
  login.session_seconds = 3600;
  read = ParseReply(EncodeReply(login), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->status, OLAP_OK);
  EXPECT_EQ(read->session, login.session);
  EXPECT_EQ(read->session_seconds, 3600);
}

TEST(ServiceReplyTest, WhatIsNoReplyIsRefused) {
  // 4294967296 is 2^32: cut to 32 bits it would read as 0, so the range has to be checked before
  // the value is narrowed. 18446744073709551615 does not even fit a signed 64-bit number and has
  // an error of its own.
  const std::pair<const char*, const char*> refused[] = {
      {"", "not JSON"},
      {R"({"message":"x"})", "\"status\" is missing"},
      {R"({"status":"0"})", "\"status\" is not a whole number"},
      {R"({"status":1.5})", "\"status\" is not a whole number"},
      {R"({"status":4294967296})", "out of range"},
      {R"({"status":18446744073709551615})", "too large"},
      {R"({"status":0,"session":"short"})", "not a session token"},
      {R"({"status":0,"names":"Basic"})", "\"names\" is not a list"},
      {R"({"status":0,"names":[1]})", "not a text"},
      {R"({"status":0,"names":["a\u0000"]})", "NUL"},
  };
  for (const auto& [body, why] : refused) {
    std::string error;
    EXPECT_FALSE(ParseReply(body, error)) << body;
    EXPECT_THAT(error, HasSubstr(why)) << body;
  }
}

}  // namespace
}  // namespace olap
