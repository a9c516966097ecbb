// What the catalog service answers, apart from the network, on a clock of the
// test's. The catalog is a copy of data/catalog (alice sees everything, bob
// Sample only; each has the password "<name>-password").
#include "platform/olap/service/catalog_service.h"

#include <fcntl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/olap/protocol/reply.h"
#include "tests/support/file_content.h"
#include "tests/support/temporary_folder.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The tests drive the service through Answer, mostly by way of Call and LogIn. Time stands still
// unless a test moves now_ or the service waits, so no test really sleeps.
class CatalogServiceTest : public ::testing::Test {
 protected:
  CatalogServiceTest() {
    // Two copies of the same catalog, of which the configuration names just "main"; the test of
    // several catalogs adds "other".
    fs::copy(TEST_DATA_DIR "/catalog", temp_.Path() / "main", fs::copy_options::recursive);
    fs::copy(TEST_DATA_DIR "/catalog", temp_.Path() / "other", fs::copy_options::recursive);
    configuration_.catalogs = {{"main", temp_ / "main"}};
    // Small limits keep the lockout test short: the third failure locks the user out. The length
    // of the lockout keeps its default.
    configuration_.logins.failures_per_user = 3;
    configuration_.logins.first_delay = 1s;
    configuration_.logins.max_delay = 4s;
    configuration_.session_lifetime = 30min;
  }

  CatalogService& Service() {
    // The service is built at the first use, not in the constructor, so that a test can still
    // change configuration_ before its first call.
    if (!service_) {
      CatalogService::Timing timing{[this] { return now_; },
                                    [this](CatalogService::Clock::time_point until) {
                                      // The wait is measured before the clock moves; the other way
                                      // round every wait would be recorded as zero.
                                      waits_.push_back(until - now_);
                                      // A moment that has already passed must not turn the clock
                                      // back.
                                      now_ = std::max(now_, until);
                                    }};
      service_ = std::make_unique<CatalogService>(configuration_, log_, timing);
    }
    return *service_;
  }

  // Sends a call as a client would and reads the reply. The HTTP status stays 200 even for a
  // refused call, whose reason is in the status of the reply. An empty session sends no
  // authorization at all.
  ServiceReply Call(const ServiceCall& call, const std::string& session = "",
                    int http_status = 200) {
    const std::string body = EncodeCall(call);
    const std::string authorization = session.empty() ? "" : "Bearer " + session;
    ServiceAnswer answer =
        Service().Answer(IncomingCall{CallPath(call), authorization, body, "192.0.2.1"});
    EXPECT_EQ(answer.http_status, http_status);
    // An answer that carries an outline has no place here, so the outline test calls Answer itself
    // for the copy that succeeds.
    EXPECT_FALSE(answer.outline);
    std::string error;
    std::optional<ServiceReply> reply = ParseReply(answer.body, error);
    EXPECT_TRUE(reply) << error;
    // A body that cannot be parsed has failed the test above; the empty reply lets the test go on
    // without reading an empty optional.
    return reply.value_or(ServiceReply{});
  }
  // An empty catalog name is enough as long as the service has a single catalog.
  ServiceReply LogIn(const std::string& user, const std::string& password,
                     const std::string& catalog = "") {
    return Call(LoginCall{catalog, {user, password, {}, false, {}, {}}});
  }
  std::string Log() const { return test_support::FileContent(temp_ / "log"); }

  // The order of the members matters: the log file is opened inside temp_, log_ writes to the
  // descriptor of log_fd_, and service_ comes last so that it is destroyed before the
  // configuration, log and clock it was given.
  test_support::TemporaryFolder temp_;
  ServiceConfiguration configuration_;
  desktop::FileDescriptor log_fd_{open((temp_ / "log").c_str(), O_WRONLY | O_CREAT, 0600)};
  EventLog log_{log_fd_.get(), false};
  CatalogService::Clock::time_point now_{};
  std::vector<CatalogService::Clock::duration> waits_;
  std::unique_ptr<CatalogService> service_;
};

TEST_F(CatalogServiceTest, ALoginGivesASessionThatServesTheUserUntilItExpires) {
  const ServiceReply login = LogIn("bob", "bob-password");
  ASSERT_EQ(login.status, OLAP_OK) << login.message;
  EXPECT_EQ(login.session_seconds, 30 * 60);
  EXPECT_THAT(Call(ListApplicationsCall{}, login.session).names, ElementsAre("Sample"));
  EXPECT_THAT(Call(ListDatabasesCall{"Sample"}, login.session).names,
              ElementsAre("Basic", "Budget"));

  // The clock lands exactly on the end of the lifetime, which already counts as expired: a session
  // of 30 minutes serves for less than 30 minutes, not up to and including them.
  now_ += 30min;
  const ServiceReply expired = Call(ListApplicationsCall{}, login.session);
  EXPECT_EQ(expired.status, OLAP_STATUS_BAD_HANDLE);
  EXPECT_THAT(expired.message, HasSubstr("the session has ended"));
  EXPECT_TRUE(expired.names.empty());
}

TEST_F(CatalogServiceTest, AnOutlineIsAnsweredWithItsFileAndSize) {
  const ServiceReply login = LogIn("bob", "bob-password");
  const std::string body = EncodeCall(OutlineCall{"Sample", "Basic"});
  // An outline comes back as an open file and its size beside the answer, not as a reply to parse.
  // The size must match the file on disk, and the user is the one the session belongs to.
  ServiceAnswer answer =
      Service().Answer(IncomingCall{"/v1/outline", "Bearer " + login.session, body, "192.0.2.1"});
  ASSERT_TRUE(answer.outline);
  EXPECT_EQ(answer.outline->size, fs::file_size(temp_.Path() / "main/Sample/Basic/Basic.otl"));
  EXPECT_TRUE(answer.outline->file.valid());
  EXPECT_EQ(answer.outline->user, "bob");

  // Bob sees Sample only, so this ends in an ordinary reply, which Call can read.
  const ServiceReply refused = Call(OutlineCall{"Finance", "Ledger"}, login.session);
  EXPECT_EQ(refused.status, OLAP_STATUS_ACCESS_DENIED);
}

TEST_F(CatalogServiceTest, ALogoutEndsTheSessionOnly) {
  const ServiceReply first = LogIn("alice", "alice-password");
  // A second login of the same user gives a session of its own, which must outlive the logout of
  // the first.
  const ServiceReply second = LogIn("alice", "alice-password");
  EXPECT_EQ(Call(LogoutCall{}, first.session).status, OLAP_OK);
  EXPECT_EQ(Call(ActivateCall{"", ""}, first.session).status, OLAP_STATUS_BAD_HANDLE);
  EXPECT_EQ(Call(ActivateCall{"", ""}, second.session).status, OLAP_OK);
}

TEST_F(CatalogServiceTest, CallsWithoutAValidSessionAreRefused) {
  // The empty string stands for a call without authorization, the other for a session that was
  // never given out. Both get the same status.
  for (const std::string& session : {std::string(), std::string(64, 'a')}) {
    const ServiceReply refused = Call(ListApplicationsCall{}, session);
    EXPECT_EQ(refused.status, OLAP_STATUS_BAD_HANDLE);
  }
  const ServiceAnswer garbled =
      Service().Answer(IncomingCall{"/v1/applications", "Bearer not-a-token", "{}", "192.0.2.1"});
  EXPECT_THAT(garbled.body, HasSubstr("names no session"));
}

TEST_F(CatalogServiceTest, RequestsThatAreNoCallsAreRefused) {
  // A path that is no call gives 404, and a known path with a body that lacks a key gives 400.
  const ServiceAnswer unknown = Service().Answer(IncomingCall{"/v1/users", "", "{}", "192.0.2.1"});
  EXPECT_EQ(unknown.http_status, 404);
  const ServiceAnswer broken =
      Service().Answer(IncomingCall{"/v1/login", "", R"({"user":"a"})", "192.0.2.1"});
  EXPECT_EQ(broken.http_status, 400);
  // The body is checked unparsed, so the quotes around the key still carry the backslashes of the
  // JSON string.
  EXPECT_THAT(broken.body, HasSubstr("\\\"password\\\" is missing"));
  // What the client sent is not sent back as it came: a reply holds text only.
  const ServiceAnswer garbage =
      Service().Answer(IncomingCall{std::string_view("/v1/\0\xfc", 6), "", "{}", "192.0.2.1"});
  std::string error;
  const std::optional<ServiceReply> reply = ParseReply(garbage.body, error);
  ASSERT_TRUE(reply) << error;
  EXPECT_THAT(reply->message, HasSubstr("the request to a path that is no text is refused"));
}

TEST_F(CatalogServiceTest, FailedLoginsWaitLongerEachTimeThenTheUserIsLockedOut) {
  for (int failure = 0; failure < 3; ++failure) {
    EXPECT_EQ(LogIn("alice", "guess").status, OLAP_STATUS_INVALID_LOGIN);
  }
  // The first attempt is answered at once, the second waits first_delay, 1s, and the third twice
  // that, 2s. The limit of 4s is not reached, as the user is locked out first.
  EXPECT_EQ(waits_, (std::vector<CatalogService::Clock::duration>{0s, 1s, 2s}));
  // Even the right password is refused during the lockout.
  const ServiceReply locked = LogIn("alice", "alice-password");
  EXPECT_EQ(locked.status, OLAP_STATUS_LOGIN_LOCKED_OUT);
  EXPECT_THAT(locked.message, HasSubstr("too many failed logins for the user \"alice\""));
  EXPECT_EQ(LogIn("bob", "bob-password").status, OLAP_OK) << "another user is let in";
  // Moving the clock by exactly the length of the lockout is enough to end it.
  now_ += configuration_.logins.lockout;
  EXPECT_EQ(LogIn("alice", "alice-password").status, OLAP_OK);

  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("login catalog=\"main\" user=\"alice\" address=192.0.2.1 "
                             "outcome=refused status=1051005"));
  EXPECT_THAT(log, HasSubstr("status=1090016"));
  // Neither the wrong guesses nor the real passwords, which all end in "-password", may reach the
  // log.
  EXPECT_THAT(log, Not(HasSubstr("guess")));
  EXPECT_THAT(log, Not(HasSubstr("-password")));
}

TEST_F(CatalogServiceTest, AServiceOfSeveralCatalogsIsToldWhichOne) {
  // This has to come before the first login, which builds the service from the configuration.
  configuration_.catalogs.push_back({"other", temp_ / "other"});
  // With two catalogs an empty name no longer settles which one is meant, so the message shows the
  // form of an address that names it.
  const ServiceReply unnamed = LogIn("alice", "alice-password");
  EXPECT_EQ(unnamed.status, OLAP_STATUS_UNKNOWN_SERVER);
  EXPECT_THAT(unnamed.message, HasSubstr("https://HOST:PORT/CATALOG"));
  EXPECT_EQ(LogIn("alice", "alice-password", "other").status, OLAP_OK);
  const ServiceReply unknown = LogIn("alice", "alice-password", "third");
  EXPECT_EQ(unknown.status, OLAP_STATUS_UNKNOWN_SERVER);
  EXPECT_THAT(unknown.message, HasSubstr("holds no catalog \"third\""));
}

TEST_F(CatalogServiceTest, MessagesNameTheCatalogNeverItsFolder) {
  const ServiceReply login = LogIn("alice", "alice-password");
  const ServiceReply missing = Call(ListDatabasesCall{"Nope"}, login.session);
  EXPECT_EQ(missing.status, OLAP_STATUS_NOT_FOUND);
  EXPECT_THAT(missing.message, HasSubstr("in the catalog \"main\""));
  EXPECT_THAT(missing.message, Not(HasSubstr(temp_.Path().string())));

  // A users.ini that names its users in its error tells the client nothing.
  const std::string users = test_support::FileContent(temp_.Path() / "main/users.ini");
  // A second section [alice] makes the file invalid. The service is already running, so the
  // refusal shows that a login notices a change of the file.
  temp_.Write("main/users.ini", users + "[alice]\npassword = x\n");
  const ServiceReply broken = LogIn("alice", "alice-password");
  EXPECT_EQ(broken.status, OLAP_STATUS_CATALOG_ERROR);
  // The whole message is compared, so that no detail of the file can slip in; the log is where
  // users.ini is named.
  EXPECT_EQ(broken.message,
            "the catalog \"main\" of the service cannot be used just now (status 1090011); the "
            "service's log says why");
  EXPECT_THAT(Log(), HasSubstr("users.ini"));

  // The good users.ini is put back first, so that catalog.ini is the one reason left for a
  // refusal.
  temp_.Write("main/users.ini", users);
  temp_.Write("main/catalog.ini", "connections = disabled\n");
  const ServiceReply disabled = LogIn("alice", "alice-password");
  EXPECT_EQ(disabled.status, OLAP_STATUS_CONNECTIONS_DISABLED);
  EXPECT_EQ(disabled.message, "connections are disabled (catalog.ini of \"main\")");
}

}  // namespace
}  // namespace olap
