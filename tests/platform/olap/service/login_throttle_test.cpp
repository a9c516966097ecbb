// How failed logins are slowed and then refused, on a clock of the test's.
#include "platform/olap/service/login_throttle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace olap {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using Outcome = LoginThrottle::Outcome;

class LoginThrottleTest : public ::testing::Test {
 protected:
  LoginThrottleTest() : throttle_(Limits()) {}

  // The user's limit lies below the address's, so four failures of one user from one address
  // refuse that user while the address is still open to others.
  static ThrottleLimits Limits() {
    ThrottleLimits limits;
    limits.failures_per_user = 4;
    limits.failures_per_address = 6;
    limits.lockout = 10min;
    limits.first_delay = 1s;
    limits.max_delay = 3s;
    return limits;
  }

  // One login, admitted or not, that fails or succeeds; what Admit said.
  LoginThrottle::Admission Try(const char* user, const char* address, Outcome outcome) {
    LoginThrottle::Admission admission = throttle_.Admit(user, address, now_);
    // Only an admitted login has an outcome to report, so a refused one adds nothing to the
    // counts.
    if (!admission.refusal) throttle_.Finish(user, address, outcome, now_);
    return admission;
  }

  LoginThrottle throttle_;
  LoginThrottle::Clock::time_point now_{};
};

TEST_F(LoginThrottleTest, EachFailureDelaysTheNextLoginLongerUpToTheLongestDelay) {
  EXPECT_EQ(Try("alice", "a", Outcome::kFailed).not_before, now_) << "the first login waits not";
  const std::chrono::seconds delays[] = {1s, 2s, 3s};
  // Admit answers before the outcome is recorded, so each try shows the wait earned by the
  // failures before it: 1s after one, 2s after two, 3s after three. The last try here is the
  // fourth failure and reaches the user's limit.
  for (const auto delay : delays) {
    const LoginThrottle::Admission admission = Try("alice", "a", Outcome::kFailed);
    ASSERT_FALSE(admission.refusal);
    EXPECT_EQ(admission.not_before, now_ + delay);
  }
}

TEST_F(LoginThrottleTest, AfterTheLimitTheUserIsRefusedForTheLockoutAndThenForgiven) {
  for (int failure = 0; failure < 4; ++failure) Try("alice", "a", Outcome::kFailed);
  now_ += 5min;
  // Address "b" has no failures, so only the user's count can refuse this. Half of the 10 minutes
  // has passed, which leaves the 5 in the message.
  const LoginThrottle::Admission refused = Try("alice", "b", Outcome::kSucceeded);
  ASSERT_TRUE(refused.refusal);
  EXPECT_THAT(*refused.refusal,
              HasSubstr("too many failed logins for the user \"alice\": logins as this user are "
                        "refused for 5 minutes more"));
  EXPECT_FALSE(Try("bob", "a", Outcome::kSucceeded).refusal) << "other users are let in";
  // 5 + 5 minutes is exactly the lockout, so the user is let in from that very instant.
  now_ += 5min;
  const LoginThrottle::Admission later = Try("alice", "a", Outcome::kFailed);
  EXPECT_FALSE(later.refusal) << "once the lockout is over";
  // Address "a" failed four times too, so no wait means that its count has lapsed along with the
  // user's.
  EXPECT_EQ(later.not_before, now_) << "the old failures are forgotten";
}

TEST_F(LoginThrottleTest, AnAddressThatFailsForManyUsersIsRefused) {
  // One failure for each name keeps every user below the limit of four; only the address adds up
  // to six.
  for (const char* user : {"u1", "u2", "u3", "u4", "u5", "u6"})
    Try(user, "198.51.100.9", Outcome::kFailed);
  const LoginThrottle::Admission refused = Try("someone", "198.51.100.9", Outcome::kSucceeded);
  ASSERT_TRUE(refused.refusal);
  EXPECT_THAT(*refused.refusal, HasSubstr("from the address 198.51.100.9"));
  EXPECT_FALSE(Try("someone", "198.51.100.10", Outcome::kSucceeded).refusal);
}

TEST_F(LoginThrottleTest, UnknownUserNamesAreCountedAsKnownOnesAre) {
  for (int failure = 0; failure < 4; ++failure) Try("no-such-user", "a", Outcome::kFailed);
  EXPECT_TRUE(Try("no-such-user", "b", Outcome::kFailed).refusal);
}

TEST_F(LoginThrottleTest, AUserNameCountsInEveryLetterCase) {
  // Four spellings with one failure each reach the limit only if they share a count.
  for (const char* user : {"alice", "Alice", "ALICE", "aLiCe"}) Try(user, "a", Outcome::kFailed);
  EXPECT_TRUE(Try("alice", "b", Outcome::kSucceeded).refusal);
}

TEST_F(LoginThrottleTest, OnlyOneLoginIsCheckedAtATimeAfterAFailure) {
  throttle_.Admit("alice", "a", now_);
  throttle_.Finish("alice", "a", Outcome::kFailed, now_);
  // This login stays unfinished, which Try would not allow, so the next one meets a check in
  // progress.
  const LoginThrottle::Admission first = throttle_.Admit("alice", "a", now_);
  ASSERT_FALSE(first.refusal);
  const LoginThrottle::Admission beside = throttle_.Admit("alice", "b", now_);
  ASSERT_TRUE(beside.refusal);
  EXPECT_THAT(*beside.refusal, HasSubstr("a login as the user \"alice\" is being checked"));
  throttle_.Finish("alice", "a", Outcome::kFailed, now_);
  EXPECT_FALSE(throttle_.Admit("alice", "b", now_).refusal) << "once the first is done";
}

TEST_F(LoginThrottleTest, LoginsWithoutFailuresGoSideBySide) {
  // Ten open logins exceed both limits, so admission alone counts as no failure.
  for (int login = 0; login < 10; ++login) {
    EXPECT_FALSE(throttle_.Admit("alice", "a", now_).refusal);
  }
}

TEST_F(LoginThrottleTest, SuccessForgivesTheUserButNotTheAddress) {
  for (int failure = 0; failure < 3; ++failure) Try("alice", "a", Outcome::kFailed);
  Try("alice", "a", Outcome::kSucceeded);
  // Address "b" is new, so a wait here could come only from alice's earlier failures.
  EXPECT_EQ(Try("alice", "b", Outcome::kFailed).not_before, now_);
  EXPECT_GT(Try("bob", "a", Outcome::kSucceeded).not_before, now_)
      << "the address still waits after its three failures";
}

TEST_F(LoginThrottleTest, AnUndecidedLoginCountsNeitherWay) {
  Try("alice", "a", Outcome::kFailed);
  Try("alice", "a", Outcome::kUndecided);
  // Counted as a failure, the undecided login would have raised the wait to 2s.
  EXPECT_EQ(Try("alice", "a", Outcome::kFailed).not_before, now_ + 1s)
      << "still one failure behind it";
}

}  // namespace
}  // namespace olap
