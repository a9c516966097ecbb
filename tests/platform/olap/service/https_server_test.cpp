// The catalog service on the network, on 127.0.0.1: many clients at once,
// requests that are no calls, and a service that cannot start.
#include "platform/olap/service/https_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

#include "platform/olap/catalog/admin.h"
#include "platform/olap/protocol/reply.h"
#include "platform/olap/remote/service_client.h"
#include "tests/support/file_content.h"
#include "tests/support/loopback_service.h"
#include "tests/support/temporary_folder.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Copy number n takes database n % 5 and user n % 10: copy 17 is Db2 for u7. Each user makes 5
// copies and each database is read 10 times.
constexpr int kUsers = 10;
constexpr int kDatabases = 5;
constexpr int kCopies = 50;

// A catalog of kDatabases outlines of half a MiB, each of its own bytes, and
// kUsers users u0... who may see them all. The users share one password
// hash, made once, so that making them costs no time.
fs::path MakeCatalog(const test_support::TemporaryFolder& temp) {
  const fs::path catalog = temp.Path() / "catalog";
  std::string message;
  EXPECT_EQ(CreateCatalog(catalog, std::nullopt, message), OLAP_OK) << message;
  for (int database = 0; database < kDatabases; ++database) {
    const std::string name = "Db" + std::to_string(database);
    fs::create_directories(catalog / "Sales" / name);
    // The outlines differ in length as well as in letter: Db0 is 524288 bytes of "a", Db3 is
    // 524291 bytes of "d". Bytes from the wrong outline or a lost end therefore show up in the
    // comparison.
    temp.Write("catalog/Sales/" + name + "/" + name + ".otl",
               std::string(512 * 1024 + database, static_cast<char>('a' + database)));
  }
  const std::string alice = test_support::FileContent(TEST_DATA_DIR "/catalog/users.ini");
  // Cuts the first hash out of the test data, from "$argon2id" to the end of its line. An encoded
  // Argon2 hash carries its own salt and parameters, so it can be copied under other user names,
  // and "alice-password" then opens them all.
  const std::string hash = alice.substr(
      alice.find("$argon2id"), alice.find('\n', alice.find("$argon2id")) - alice.find("$argon2id"));
  std::string users;
  for (int user = 0; user < kUsers; ++user) {
    users += "[u" + std::to_string(user) + "]\npassword = " + hash + "\napplications = *\n";
  }
  temp.Write("catalog/users.ini", users);
  return catalog;
}

TEST(HttpsServerTest, FiftyCopiesByTenUsersAtOnceEachArriveWhole) {
  test_support::TemporaryFolder temp;
  const fs::path catalog = MakeCatalog(temp);
  ServiceConfiguration configuration = test_support::LoopbackConfiguration({{"main", catalog}});
  // Fewer threads than the 50 copies that are started at once.
  configuration.threads = 16;
  test_support::LoopbackService service(temp.Path() / "service", configuration);
  const ServiceClient client(
      ServiceAddress{"127.0.0.1", service.port(), "", service.certificates().ca_file});

  // Sized before the threads start, so that each thread writes to an element of its own and no
  // lock is needed.
  std::vector<std::string> sessions(kUsers);
  std::vector<std::thread> logins;
  for (int user = 0; user < kUsers; ++user) {
    // The user is captured by value because the loop goes on counting while the thread runs; what
    // is captured by reference outlives the thread, which is joined below.
    logins.emplace_back([&, user] {
      ServiceReply reply;
      std::string message;
      const LoginRequest login{"u" + std::to_string(user), "alice-password", {}, false, {}, {}};
      if (client.Call(LoginCall{"", login}, "", reply, message) == OLAP_OK) {
        sessions[user] = reply.session;
      }
    });
  }
  for (std::thread& login : logins) login.join();
  // This check waits until the logins are joined: an assertion leaves the test at once, and
  // destroying a thread that is still joinable would end the whole program.
  for (const std::string& session : sessions) ASSERT_FALSE(session.empty());

  // All copies add to this one counter, hence the atomic; the messages go to separate elements, as
  // the sessions did.
  std::atomic<int> whole = 0;
  std::vector<std::string> failures(kCopies);
  std::vector<std::thread> copies;
  for (int copy = 0; copy < kCopies; ++copy) {
    copies.emplace_back([&, copy] {
      const int database = copy % kDatabases;
      const std::string name = "Db" + std::to_string(database);
      std::string received;
      std::string message;
      // The outline arrives in pieces, which the callback joins in the order they come, and the
      // result is compared as a whole once the call has succeeded.
      const OlapStatus status = client.FetchOutline(
          OutlineCall{"Sales", name}, sessions[copy % kUsers],
          [&](std::string_view data) {
            received += data;
            return true;
          },
          message);
      if (status != OLAP_OK) {
        failures[copy] = message;
      } else if (received ==
                 std::string(512 * 1024 + database, static_cast<char>('a' + database))) {
        ++whole;
      } else {
        failures[copy] = "the copy differs from its outline";
      }
    });
  }
  for (std::thread& copy : copies) copy.join();
  // The failures are reported from here, after the joins, so that each one shows the message of
  // its copy.
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(whole, kCopies);

  const std::string log = service.Log();
  // One digit is enough for the users u0 to u9 and the databases Db0 to Db4. With more than ten
  // users the pattern would miss some lines and the count would fall short.
  const std::regex copied(
      "copy catalog=\"main\" user=\"u[0-9]\" address=127.0.0.1 "
      "application=\"Sales\" database=\"Db[0-9]\" outcome=ok");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(log.begin(), log.end(), copied), std::sregex_iterator()),
      kCopies);
}

TEST(HttpsServerTest, RequestsThatAreNoCallsAreAnsweredWithAReply) {
  test_support::TemporaryFolder temp;
  fs::copy(TEST_DATA_DIR "/catalog", temp.Path() / "catalog", fs::copy_options::recursive);
  test_support::LoopbackService service(
      temp.Path() / "service",
      test_support::LoopbackConfiguration({{"main", temp.Path() / "catalog"}}));
  // A plain HTTP client is used because these requests are not calls that ServiceClient could make
  // from its call types.
  httplib::SSLClient client("127.0.0.1", service.port());
  // The certificate of the service is signed for the tests, so their own CA file has to be given
  // for the verification to succeed.
  client.set_ca_cert_path(service.certificates().ca_file);
  client.enable_server_certificate_verification(true);
  // The requests are sent while this array is being filled, one after another. The last body is
  // one byte over kMaxCallBytes and gets 413 for its size.
  const struct {
    httplib::Result result;
    int http_status;
  } asked[] = {
      {client.Get("/v1/login"), 404},
      {client.Post("/v1/nothing", "{}", "application/json"), 404},
      {client.Post("/v1/login", std::string(kMaxCallBytes + 1, ' '), "application/json"), 413},
  };
  for (const auto& [result, http_status] : asked) {
    // A result without a response means that the connection itself failed, and its status must not
    // be read.
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, http_status);
    std::string error;
    const std::optional<ServiceReply> reply = ParseReply(result->body, error);
    ASSERT_TRUE(reply) << result->body;
    // The HTTP status differs from case to case, but the body is a proper reply with the same
    // status each time.
    EXPECT_EQ(reply->status, OLAP_STATUS_INVALID_ARGUMENT);
  }
}

// One way to spoil a configuration before the start. change receives the configuration and the
// certificates made for the test, and why is a part of the message that Start must give.
struct StartCase {
  const char* label;
  std::function<void(ServiceConfiguration&, const test_support::TestCertificates&)> change;
  const char* why;
  friend void PrintTo(const StartCase& tried, std::ostream* os) { *os << tried.label; }
};

class FailedStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(FailedStartTest, SaysWhatIsWrong) {
  test_support::TemporaryFolder temp;
  const test_support::TestCertificates made = test_support::MakeTestCertificates(temp.Path());
  // Nothing here creates the folder "x": the expected failures concern the certificate, the key
  // and the address, not the catalog.
  ServiceConfiguration configuration = test_support::LoopbackConfiguration({{"main", temp / "x"}});
  configuration.certificate_file = made.certificate_file;
  configuration.private_key_file = made.private_key_file;
  // The change comes after the valid files are filled in and before the service and the server are
  // built, so both are given the spoiled configuration.
  GetParam().change(configuration, made);
  desktop::FileDescriptor log_fd(open((temp / "log").c_str(), O_WRONLY | O_CREAT, 0600));
  EventLog log(log_fd.get(), false);
  // Declared before the server that uses it, and so destroyed after it.
  CatalogService service(configuration, log);
  HttpsServer server(configuration, service);
  std::string message;
  EXPECT_FALSE(server.Start(message));
  EXPECT_THAT(message, HasSubstr(GetParam().why));
}

INSTANTIATE_TEST_SUITE_P(Configurations, FailedStartTest,
                         ::testing::Values(StartCase{"NoCertificate",
                                                     [](auto& configuration, const auto&) {
                                                       // The longer name leads to a file that was not made,
                                                       // and the same trick serves for the key in the next
                                                       // case.
                                                       configuration.certificate_file += ".x";
                                                     },
                                                     "cannot load the certificate"},
                                           StartCase{"NoKey",
                                                     [](auto& configuration, const auto&) {
                                                       configuration.private_key_file += ".x";
                                                     },
                                                     "cannot read the private key"},
                                           StartCase{"KeyOfAnotherCertificate",
                                                     [](auto& configuration, const auto& made) {
                                                       // This key can be read and is a real one, but it was
                                                       // made for the certificate of another host, so the
                                                       // failure lies in the pair alone.
                                                       configuration.private_key_file =
                                                           made.other_host_private_key_file;
                                                     },
                                                     "does not belong to the certificate"},
                                           StartCase{"KeyEveryoneMayRead",
                                                     [](auto& configuration, const auto&) {
                                                       // The path stays right and the mode of the file
                                                       // changes. Each test makes its certificates in a
                                                       // folder of its own, so the other cases do not
                                                       // notice.
                                                       chmod(configuration.private_key_file.c_str(),
                                                             0644);
                                                     },
                                                     "may be read by every user of this machine"},
                                           StartCase{"AddressOfAnotherMachine",
                                                     [](auto& configuration, const auto&) {
                                                       // This address belongs to a range reserved for
                                                       // documentation, so this machine is not expected to
                                                       // have it and cannot listen there. The certificate
                                                       // and key are left valid, which lets the start get
                                                       // as far as the address, and the message repeats the
                                                       // address and port.
                                                       configuration.listen_host = "192.0.2.1";
                                                       configuration.listen_port = 9;
                                                     },
                                                     "cannot listen on 192.0.2.1:9"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace olap
