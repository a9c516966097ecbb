// The client's side of the catalog service: which services it trusts, and
// what it makes of a service that cannot be reached or answers wrongly. Every
// service here listens on 127.0.0.1.
#include "platform/olap/remote/service_client.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/olap/olap_api.h"
#include "platform/olap/protocol/outline_stream.h"
#include "tests/platform/olap/client_api_sandbox.h"
#include "tests/platform/olap/outline_fixture.h"
#include "tests/support/cutting_proxy.h"
#include "tests/support/loopback_service.h"

namespace olap {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A port on which nothing listens: taken, then given back.
int ClosedPort() {
  desktop::FileDescriptor probe(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // The port in the address stays 0, so bind takes any free one and getsockname then tells which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// Gives each test a temporary folder with a catalog and client settings, and an API instance that
// uses them. A test calls Serve first, then NameServer, then Login, because the port and the CA
// file are known only once the service exists.
class ServiceClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests work on a copy because some of them change the catalog, such as the one that
    // replaces an outline with a larger one.
    fs::copy(TEST_DATA_DIR "/catalog", catalog(), fs::copy_options::recursive);
    olap_test::UseSettingsIn(temp_.Path());
    ASSERT_EQ(olap_test::StartClientApi(instance_), OLAP_OK);
  }
  void TearDown() override { OlapTerm(instance_); }

  fs::path catalog() const { return temp_.Path() / "catalog"; }

  // A service of the catalog that shows the certificate and key given, or
  // its own.
  test_support::LoopbackService& Serve(const std::string& certificate = "",
                                       const std::string& key = "") {
    ServiceConfiguration configuration = test_support::LoopbackConfiguration({{"main", catalog()}});
    configuration.certificate_file = certificate;
    configuration.private_key_file = key;
    // The fixture owns the service, so the returned reference holds until the next call of Serve
    // or the end of the test.
    service_ = std::make_unique<test_support::LoopbackService>(temp_.Path() / "service",
                                                               std::move(configuration));
    return *service_;
  }

  // Writes the settings under the server name "remote", which Login uses. This happens after SetUp
  // has started the instance, so the tests rely on the settings being read later than that. An
  // empty ca_file leaves out the CAFile line, and the system's certificates then decide.
  void NameServer(const std::string& url, const std::string& ca_file) {
    temp_.Write("config/olap/client.ini",
                "[Servers]\nremote = " + url + "\n" +
                    (ca_file.empty() ? "" : "remote.CAFile = " + ca_file + "\n"));
  }

  OlapStatus Login(OlapHandle* context) {
    return OlapLogin(instance_, "remote", "alice", "alice-password", nullptr, context);
  }

  // Declared before the service and therefore destroyed after it, since the service's folder and
  // the catalog lie inside.
  test_support::TemporaryFolder temp_;
  std::unique_ptr<test_support::LoopbackService> service_;
  OlapHandle instance_ = 0;
};

TEST_F(ServiceClientTest, AServiceWhoseCertificateTheCaSignedForItsAddressIsTrusted) {
  const test_support::LoopbackService& service = Serve();
  // The certificate has to hold for the IP address as well as for the host name, since the client
  // checks it against whichever of the two the URL names.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    NameServer("https://" + host + ":" + std::to_string(service.port()),
               service.certificates().ca_file);
    OlapHandle context = 0;
    EXPECT_EQ(Login(&context), OLAP_OK) << host << ": " << OlapGetLastMessage();
  }
}

// One reason to refuse a certificate. The choices are functions rather than paths because the
// certificates are made inside the test's own folder and have no paths before the test runs.
struct CertificateCase {
  const char* label;
  // Which of the test certificates the service shows: its own, another
  // host's or an expired one; and which CA file the client names.
  std::function<std::pair<std::string, std::string>(const test_support::TestCertificates&)> shown;
  std::function<std::string(const test_support::TestCertificates&)> ca_file;
  // The host in the URL, and so the name for which the certificate is checked.
  const char* host;
  const char* why;
  friend void PrintTo(const CertificateCase& tried, std::ostream* os) { *os << tried.label; }
};

// ServiceClientTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CertificateRefusalTest : public ServiceClientTest,
                               public ::testing::WithParamInterface<CertificateCase> {};

TEST_P(CertificateRefusalTest, RefusesTheLoginWithOneLineThatSaysWhy) {
  // The service's certificates are made before it starts; which one it shows
  // is chosen from them.
  const test_support::TestCertificates made =
      test_support::MakeTestCertificates(temp_.Path() / "made");
  const auto [certificate, key] = GetParam().shown(made);
  const test_support::LoopbackService& service = Serve(certificate, key);
  NameServer("https://" + std::string(GetParam().host) + ":" + std::to_string(service.port()),
             GetParam().ca_file(made));
  OlapHandle context = 0;
  EXPECT_EQ(Login(&context), OLAP_STATUS_CONNECTION_FAILED);
  EXPECT_EQ(context, 0u);
  const std::string message = OlapGetLastMessage();
  EXPECT_THAT(message, HasSubstr(GetParam().why));
  EXPECT_THAT(message, Not(HasSubstr("\n")));
  // The certificate is checked during the handshake, before any request is sent, so the log must
  // show no login.
  EXPECT_THAT(service_->Log(), Not(HasSubstr("login"))) << "no password reached the service";
}

// The certificate that fits the address and is in date. In the cases that use it, the refusal
// comes from the CA file alone.
std::pair<std::string, std::string> Own(const test_support::TestCertificates& made) {
  return {made.certificate_file, made.private_key_file};
}
// The counterpart of Own: with this CA file, the refusal comes from the certificate shown.
std::string TheCa(const test_support::TestCertificates& made) {
  return made.ca_file;
}

// The certificate of another host is tried by address and by name, because the two checks fail
// with different texts. The labels become parts of the test names, so they must be unique and free
// of blanks.
INSTANTIATE_TEST_SUITE_P(
    Certificates, CertificateRefusalTest,
    ::testing::Values(
        CertificateCase{"AnotherCa", Own, [](const auto& made) { return made.other_ca_file; },
                        "127.0.0.1",
                        "is refused: unable to get local issuer certificate (checked against "},
        CertificateCase{"TheSystemsCertificates", Own, [](const auto&) { return std::string(); },
                        "127.0.0.1", "(checked against the system's certificates)"},
        CertificateCase{
            "AnotherAddress",
            [](const auto& made) {
              // The type is named because a bare braced list would leave the lambda without a
              // return type to deduce.
              return std::pair{made.other_host_certificate_file, made.other_host_private_key_file};
            },
            TheCa, "127.0.0.1", "is refused: IP address mismatch"},
        CertificateCase{
            "AnotherHostName",
            [](const auto& made) {
              return std::pair{made.other_host_certificate_file, made.other_host_private_key_file};
            },
            TheCa, "localhost", "is refused: hostname mismatch"},
        CertificateCase{
            "Expired",
            [](const auto& made) {
              return std::pair{made.expired_certificate_file, made.expired_private_key_file};
            },
            TheCa, "127.0.0.1", "is refused: certificate has expired"},
        CertificateCase{"MissingCaFile", Own,
                        [](const auto& made) { return made.ca_file + ".missing"; }, "127.0.0.1",
                        "cannot read the CA file"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ServiceClientTest, NoServiceAtTheAddressIsSaidSo) {
  // No CA file is needed, since the connection fails before any certificate is shown.
  NameServer("https://127.0.0.1:" + std::to_string(ClosedPort()), "");
  OlapHandle context = 0;
  EXPECT_EQ(Login(&context), OLAP_STATUS_CONNECTION_FAILED);
  EXPECT_THAT(OlapGetLastMessage(), HasSubstr("cannot connect to the catalog service at"));
}

TEST_F(ServiceClientTest, APeerThatSpeaksNoTlsFailsTheHandshake) {
  desktop::FileDescriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening starts before the thread and the login, so a connection made before accept4 waits in
  // the queue instead of being refused.
  ASSERT_EQ(listen(listener.get(), 1), 0);
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
  std::thread plain([&] {
    pollfd waiting{listener.get(), POLLIN, 0};
    // Waits ten seconds at most. If the client never connected, accept4 would block and the join
    // below would hang.
    if (poll(&waiting, 1, 10000) != 1) return;
    desktop::FileDescriptor peer(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    // Plain HTTP where the client expects the server's part of the handshake. The terminating NUL
    // is not sent.
    const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    (void)!write(peer.get(), answer, sizeof answer - 1);
  });
  NameServer("https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "");
  OlapHandle context = 0;
  // An ASSERT here would return past the join on failure, and destroying a thread that is still
  // joinable ends the whole program.
  EXPECT_EQ(Login(&context), OLAP_STATUS_CONNECTION_FAILED);
  plain.join();
  EXPECT_THAT(OlapGetLastMessage(), HasSubstr("the TLS handshake with https://127.0.0.1:"));
}

TEST_F(ServiceClientTest, ACopyBrokenOffMidwayIsRefused) {
  // Large enough that the cut falls well inside the outline.
  const std::string outline(4 << 20, 'm');
  temp_.Write("catalog/Sample/Basic/Basic.otl", outline);
  const test_support::LoopbackService& service = Serve();
  // This test uses ServiceClient directly instead of the client settings, so that it can switch
  // the port between login and fetch.
  ServiceAddress address{"127.0.0.1", service.port(), "", service.certificates().ca_file};
  ServiceReply login;
  std::string message;
  // The login goes straight to the service, so the proxy carries nothing but the outline's request
  // and answer.
  ASSERT_EQ(ServiceClient(address).Call(
                LoginCall{"", {"alice", "alice-password", {}, false, {}, {}}}, "", login, message),
            OLAP_OK)
      << message;

  test_support::CuttingProxy proxy(service.port(), 1 << 20);
  // Only the port changes. The certificate is checked for the host, so it still holds through the
  // proxy.
  address.port = proxy.port();
  std::string written;
  EXPECT_EQ(ServiceClient(address).FetchOutline(
                OutlineCall{"Sample", "Basic"}, login.session,
                [&](std::string_view data) {
                  written += data;
                  return true;
                },
                message),
            OLAP_STATUS_CONNECTION_FAILED);
  // Makes sure that the failure comes from the cut and not from something earlier.
  EXPECT_TRUE(proxy.cut());
  EXPECT_THAT(message, HasSubstr("the outline Sample.Basic from https://127.0.0.1:"));
  // The expected count is what the callback received, not a fixed number, because the cut need not
  // fall at a known byte of the outline.
  EXPECT_THAT(message, HasSubstr("was cut short after " + std::to_string(written.size()) +
                                 " of 4194304 bytes"));
  EXPECT_LT(written.size(), outline.size());
}

// A peer that answers as the test says, with the service's certificate.
class FakeService {
 public:
  // Binding happens before the thread starts, so port() is valid as soon as the object exists. The
  // pattern matches any path, so calls and outline requests get the same answer.
  FakeService(const test_support::TestCertificates& certificates, httplib::Server::Handler answer)
      : server_(certificates.certificate_file.c_str(), certificates.private_key_file.c_str()) {
    server_.Post(".*", std::move(answer));
    port_ = server_.bind_to_any_port("127.0.0.1");
    serving_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // Waits until the server runs, because a stop that came before that would have no effect: the
  // thread would go on listening and the join would never return.
  ~FakeService() {
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    serving_.join();
  }
  int port() const { return port_; }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread serving_;
};

struct WrongAnswer {
  const char* label;
  httplib::Server::Handler answer;
  bool outline;  // asked for an outline, or for a listing
  const char* why;
  friend void PrintTo(const WrongAnswer& tried, std::ostream* os) { *os << tried.label; }
};

class WrongAnswerTest : public ServiceClientTest,
                        public ::testing::WithParamInterface<WrongAnswer> {};

TEST_P(WrongAnswerTest, IsNoAnswer) {
  const test_support::TestCertificates made =
      test_support::MakeTestCertificates(temp_.Path() / "made");
  FakeService fake(made, GetParam().answer);
  const ServiceClient client(ServiceAddress{"127.0.0.1", fake.port(), "", made.ca_file});
  // Well formed but issued by nobody, which is enough because the fake service does not look at
  // it.
  const std::string session(64, 'a');
  std::string message;
  std::string written;
  OlapStatus status = OLAP_OK;
  if (GetParam().outline) {
    status = client.FetchOutline(
        OutlineCall{"Sample", "Basic"}, session,
        [&](std::string_view data) {
          written += data;
          return true;
        },
        message);
  } else {
    ServiceReply reply;
    status = client.Call(ListApplicationsCall{}, session, reply, message);
  }
  // Whatever is wrong with the answer, the caller sees a failed connection; only the message tells
  // the cases apart.
  EXPECT_EQ(status, OLAP_STATUS_CONNECTION_FAILED);
  EXPECT_THAT(message, HasSubstr(GetParam().why));
}

// The raw digest that ends a correct stream. "Damaged" sends "abd" with the checksum of "abc", so
// the length is right and the content is not.
std::string Checksum(std::string_view data) {
  OutlineDigest digest;
  digest.Add(data);
  const OutlineChecksum checksum = digest.Finish();
  return std::string(reinterpret_cast<const char*>(checksum.data()), checksum.size());
}

// Answers with an outline stream whose size header and body need not agree; an empty size leaves
// the header out. Both strings are captured by value, because the handler is used long after this
// function has returned.
httplib::Server::Handler Outline(std::string size, std::string body) {
  return [size, body](const httplib::Request&, httplib::Response& response) {
    if (!size.empty()) response.set_header("Outline-Size", size);
    response.set_content(body, "application/octet-stream");
  };
}

// Sets no status, so the answer goes out as HTTP 200 and the refusal has to come from the body.
httplib::Server::Handler Reply(std::string body) {
  return [body](const httplib::Request&, httplib::Response& response) {
    response.set_content(body, "application/json");
  };
}

// In "Short" the header says 4 but "abc" has 3 bytes, so the first checksum byte passes for
// outline and the checksum ends one byte early. In "Long" the header says 2, so the 'c' passes for
// checksum and one byte is left over. "ReplyOfSuccess" is a valid reply, but a success without an
// outline is no answer to an outline request.
INSTANTIATE_TEST_SUITE_P(
    Answers, WrongAnswerTest,
    ::testing::Values(
        WrongAnswer{"NotJson", Reply("hello"), false, "answered with no reply (HTTP 200: "},
        WrongAnswer{"NoStatus", Reply(R"({"names":[]})"), false, "\"status\" is missing"},
        WrongAnswer{"TooLong", Reply(std::string((5 << 20) + 7, ' ')), false,
                    "at too great a length"},
        WrongAnswer{"TooLongForAnOutline", Reply(std::string((5 << 20) + 7, ' ')), true,
                    "at too great a length"},
        WrongAnswer{"NoSize", Outline("", "abc"), true, "neither an outline nor a reply"},
        WrongAnswer{"BadSize", Outline("3 bytes", "abc"), true, "neither an outline nor a reply"},
        WrongAnswer{"Damaged", Outline("3", "abd" + Checksum("abc")), true,
                    "checksum does not match"},
        WrongAnswer{"Short", Outline("4", "abc" + Checksum("abc")), true,
                    "cut short before its checksum"},
        WrongAnswer{"Long", Outline("2", "abc" + Checksum("abc")), true, "more arrived than"},
        WrongAnswer{"ReplyOfSuccess", Reply(R"({"status":0})"), true, "sent no outline"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ServiceClientTest, ALoginAnsweredWithoutASessionFails) {
  const test_support::TestCertificates made =
      test_support::MakeTestCertificates(temp_.Path() / "made");
  // A status alone is a valid reply, so parsing does not catch this; the missing session has to be
  // noticed by the login itself, which must leave the context at 0.
  FakeService fake(made, Reply(R"({"status":0})"));
  NameServer("https://127.0.0.1:" + std::to_string(fake.port()), made.ca_file);
  OlapHandle context = 0;
  EXPECT_EQ(Login(&context), OLAP_STATUS_CONNECTION_FAILED);
  EXPECT_THAT(OlapGetLastMessage(), HasSubstr("answered a login without a session"));
  EXPECT_EQ(context, 0u);
}

}  // namespace
}  // namespace olap
