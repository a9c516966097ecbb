// The service's sessions: found by their token until they expire or end.
#include "platform/olap/service/session_table.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/olap/protocol/session_token.h"

namespace olap {
namespace {

using namespace std::chrono_literals;

ServiceSession Of(const char* user) {
  return ServiceSession{"main", user, nullptr, {}};
}

TEST(SessionTableTest, ASessionIsFoundByItsTokenUntilItExpires) {
  SessionTable table(60min);
  const SessionTable::Clock::time_point start{};
  const std::string token = table.Add(Of("alice"), start);
  EXPECT_TRUE(IsSessionToken(token));
  ASSERT_TRUE(table.Find(token, start + 59min));
  EXPECT_EQ(table.Find(token, start + 59min)->user, "alice");
  // The lifetime runs from Add: the lookups at 59 minutes did not extend it, and 60 minutes sharp
  // is already too late.
  EXPECT_FALSE(table.Find(token, start + 60min));
  // Asking again with an earlier time tells a removed session from one that is merely past its
  // time.
  EXPECT_FALSE(table.Find(token, start)) << "an expired session is gone for good";
}

TEST(SessionTableTest, OnlyTheTokenItselfFindsTheSession) {
  SessionTable table(60min);
  const SessionTable::Clock::time_point now{};
  std::set<std::string> tokens;
  for (int login = 0; login < 20; ++login) tokens.insert(table.Add(Of("alice"), now));
  EXPECT_EQ(tokens.size(), 20u) << "every token is new";
  const std::string token = *tokens.begin();
  std::string other = token;
  // Changes just the last character, to a 0 or, if it is one already, to a 1.
  other.back() = other.back() == '0' ? '1' : '0';
  EXPECT_FALSE(table.Find(other, now));
  EXPECT_FALSE(table.Find("", now));
  table.Remove(token);
  EXPECT_FALSE(table.Find(token, now));
  EXPECT_TRUE(table.Find(*tokens.rbegin(), now)) << "the others stay";
}

TEST(SessionTableTest, AUserWhoLogsInWithoutEndLosesTheOldestSessions) {
  SessionTable table(60min);
  SessionTable::Clock::time_point now{};
  const std::string first = table.Add(Of("alice"), now);
  const std::string bob = table.Add(Of("bob"), now);
  std::string last;
  for (int login = 0; login < 100; ++login) {
    // Each login is a second younger, so their order of age is definite; 100 seconds is far below
    // the hour, so expiry cannot explain a lost session.
    now += 1s;
    // The spellings alternate, so with the first login there are 51 as alice and 50 as ALICE.
    last = table.Add(Of(login % 2 == 0 ? "alice" : "ALICE"), now);
  }
  EXPECT_FALSE(table.Find(first, now));
  EXPECT_TRUE(table.Find(last, now));
  // Bob's session is as old as the first one that was lost, so age alone does not cost a session.
  EXPECT_TRUE(table.Find(bob, now)) << "other users keep theirs";
}

}  // namespace
}  // namespace olap
