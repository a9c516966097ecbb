#include "platform/olap/service/https_server.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/olap/protocol/outline_stream.h"
#include "platform/olap/protocol/reply.h"

namespace olap {
namespace {

// A request is read in this time at most, so that a client that sends
// nothing does not hold a thread.
constexpr time_t kReadSeconds = 10;
// An outline's stream waits this long for a client that stopped reading.
constexpr time_t kWriteSeconds = 30;
constexpr size_t kOutlineChunk = 1 << 20;

// The first of OpenSSL's queued errors, which says what went wrong first;
// the queue is emptied.
unsigned long TakeOpenSslError() {
  const unsigned long error = ERR_get_error();
  ERR_clear_error();
  return error;
}

std::string OpenSslError(unsigned long error = TakeOpenSslError()) {
  if (error == 0) return "unknown error";
  char text[256];
  ERR_error_string_n(error, text, sizeof text);
  return text;
}

// The private key may be kept from everyone but the service and a group of
// its own (as Debian's ssl-cert keeps them); one that every user may read is
// no longer private.
bool CheckKeyFile(const std::string& file, std::string& message) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) {
    message = "cannot read the private key " + file + ": " + std::strerror(errno);
    return false;
  }
  if ((status.st_mode & S_IROTH) != 0) {
    message = "the private key " + file +
              " may be read by every user of this machine; make it readable by the service "
              "only (chmod 600)";
    return false;
  }
  return true;
}

bool SetUpTls(SSL_CTX& context, const ServiceConfiguration& configuration, std::string& message) {
  SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(&context, configuration.certificate_file.c_str()) != 1) {
    message =
        "cannot load the certificate " + configuration.certificate_file + ": " + OpenSslError();
    return false;
  }
  if (!CheckKeyFile(configuration.private_key_file, message)) return false;
  const bool key_loaded =
      SSL_CTX_use_PrivateKey_file(&context, configuration.private_key_file.c_str(),
                                  SSL_FILETYPE_PEM) == 1;
  const unsigned long key_error = key_loaded ? 0 : TakeOpenSslError();
  if (!key_loaded && ERR_GET_REASON(key_error) != X509_R_KEY_VALUES_MISMATCH) {
    message = "cannot load the private key " + configuration.private_key_file + ": " +
              OpenSslError(key_error);
    return false;
  }
  if (!key_loaded || SSL_CTX_check_private_key(&context) != 1) {
    ERR_clear_error();
    message = "the private key " + configuration.private_key_file +
              " does not belong to the certificate " + configuration.certificate_file;
    return false;
  }
  return true;
}

// One outline's stream: its bytes read as the connection takes them, the
// checksum behind them.
class OutlineStream {
 public:
  OutlineStream(OutgoingOutline outline, CatalogService& service)
      : outline_(std::move(outline)), service_(service), buffer_(kOutlineChunk) {}

  uint64_t length() const { return outline_.size + kOutlineChecksumBytes; }

  bool Provide(size_t offset, httplib::DataSink& sink) {
    if (offset >= outline_.size) {
      const OutlineChecksum checksum = digest_.Finish();
      if (!sink.write(reinterpret_cast<const char*>(checksum.data()), checksum.size())) {
        return false;
      }
      whole_ = true;
      return true;
    }
    const size_t wanted =
        static_cast<size_t>(std::min<uint64_t>(kOutlineChunk, outline_.size - offset));
    ssize_t got = 0;
    do {
      got = pread(outline_.file.get(), buffer_.data(), wanted, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    // A file that shrank or cannot be read breaks the stream off: the client
    // counts what arrived and refuses the copy.
    if (got <= 0) return false;
    digest_.Add(std::string_view(buffer_.data(), static_cast<size_t>(got)));
    if (!sink.write(buffer_.data(), static_cast<size_t>(got))) return false;
    sent_ = offset + static_cast<uint64_t>(got);
    return true;
  }

  void Finished() { service_.OutlineSent(outline_, sent_, whole_); }

 private:
  OutgoingOutline outline_;
  CatalogService& service_;
  std::vector<char> buffer_;
  OutlineDigest digest_;
  uint64_t sent_ = 0;
  bool whole_ = false;
};

void Answer(CatalogService& service, const httplib::Request& request, httplib::Response& response) {
  ServiceAnswer answer = service.Answer(IncomingCall{
      request.path, request.get_header_value("Authorization"), request.body, request.remote_addr});
  response.status = answer.http_status;
  if (!answer.outline) {
    response.set_content(answer.body, std::string(kReplyContentType));
    return;
  }
  auto stream = std::make_shared<OutlineStream>(std::move(*answer.outline), service);
  response.set_header(std::string(kOutlineSizeHeader),
                      std::to_string(stream->length() - kOutlineChecksumBytes));
  response.set_content_provider(
      stream->length(), std::string(kOutlineContentType),
      [stream](size_t offset, size_t, httplib::DataSink& sink) {
        return stream->Provide(offset, sink);
      },
      [stream](bool) { stream->Finished(); });
}

}  // namespace

HttpsServer::HttpsServer(const ServiceConfiguration& configuration, CatalogService& service)
    : configuration_(configuration), service_(service) {}

HttpsServer::~HttpsServer() = default;

bool HttpsServer::Start(std::string& message) {
  std::string tls_error;
  server_ = std::make_unique<httplib::SSLServer>(
      [&](SSL_CTX& context) { return SetUpTls(context, configuration_, tls_error); });
  if (!server_->is_valid()) {
    message = tls_error.empty() ? "cannot set up TLS: " + OpenSslError() : tls_error;
    return false;
  }
  const int threads = configuration_.threads;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server_->set_read_timeout(kReadSeconds);
  server_->set_write_timeout(kWriteSeconds);
  // One call a connection, as the clients make them: an idle connection
  // holds no thread.
  server_->set_keep_alive_max_count(1);
  server_->set_payload_max_length(kMaxCallBytes);
  server_->set_socket_options([](int socket) {
    const int yes = 1;
    const int bytes = 4 << 20;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
  });
  server_->Post(R"(/v1/[a-z]+)",
                [this](const httplib::Request& request, httplib::Response& response) {
                  Answer(service_, request, response);
                });
  server_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    ServiceReply reply;
    reply.status = OLAP_STATUS_INVALID_ARGUMENT;
    reply.message =
        "the service does not answer this request (HTTP " + std::to_string(response.status) + ")";
    response.set_content(EncodeReply(reply), std::string(kReplyContentType));
  });
  // The text of an exception is the service's own business: the client
  // learns only that its call failed.
  server_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        ServiceReply reply;
        reply.status = OLAP_STATUS_CATALOG_ERROR;
        reply.message = "the service failed to answer the call";
        response.status = 500;
        response.set_content(EncodeReply(reply), std::string(kReplyContentType));
      });
  const std::string where = configuration_.listen_host.find(':') != std::string::npos
                                ? "[" + configuration_.listen_host + "]"
                                : configuration_.listen_host;
  if (configuration_.listen_port == 0) {
    port_ = server_->bind_to_any_port(configuration_.listen_host);
    if (port_ > 0) return true;
  } else if (server_->bind_to_port(configuration_.listen_host, configuration_.listen_port)) {
    port_ = configuration_.listen_port;
    return true;
  }
  message = "cannot listen on " + where + ":" + std::to_string(configuration_.listen_port) +
            " (is the address this machine's, and the port free?)";
  return false;
}

bool HttpsServer::Run() {
  run_state_ = RunState::kRunning;
  const bool served = stopping_ || server_->listen_after_bind();
  run_state_ = RunState::kDone;
  return served;
}

void HttpsServer::Stop() {
  stopping_ = true;
  if (!server_) return;
  // The library stops only a server that already listens: a Run that has
  // begun is waited for until it does.
  while (run_state_ == RunState::kRunning && !server_->is_running()) std::this_thread::yield();
  if (server_->is_running()) server_->stop();
}

}  // namespace olap
