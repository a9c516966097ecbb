/*
 * Makes calls to the catalog service over HTTPS, with a fresh connection for each. MakeRequest
 * builds the request, Connection sets up TLS, checks the CA file and sends, and ReadReply turns
 * the JSON answer into a status. Call gathers the whole answer first, while FetchOutline decides
 * by the headers whether an outline or a reply follows and streams an outline straight to the
 * caller's writer. Failures of the transport become OLAP_STATUS_CONNECTION_FAILED with a message
 * that names the service.
 */
#include "platform/olap/remote/service_client.h"

#include <fcntl.h>
#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/desktop/file_descriptor.h"

namespace olap {
namespace {

// These limit each wait and not the whole call, so a large outline may take longer as long as
// bytes keep coming.
constexpr time_t kConnectSeconds = 10;
// A login may wait its turn at the service, and longer after failed ones.
constexpr time_t kReadSeconds = 60;
constexpr time_t kWriteSeconds = 30;
// A reply is a few names; more is no reply.
constexpr size_t kMaxReplyBytes = 4 << 20;

// Gathers a reply's body up to kMaxReplyBytes, and stops the call beyond.
class ReplyBody {
 public:
  // Returning false makes httplib give the transfer up. The flag stays set, so no later piece is
  // added after a gap.
  bool Receive(const char* data, size_t length) {
    too_long_ = too_long_ || text_.size() + length > kMaxReplyBytes;
    if (!too_long_) text_.append(data, length);
    return !too_long_;
  }
  const std::string& text() const { return text_; }
  // Why the call was stopped, when it was for this.
  bool TooLong(const ServiceAddress& address, std::string& message) const {
    // Replaces the general message of the broken-off call only when the length was the cause;
    // otherwise `message` keeps what Send wrote.
    if (too_long_)
      message = "the catalog service at " + address.Url() + " answered at too great a length";
    return too_long_;
  }

 private:
  std::string text_;
  bool too_long_ = false;
};

// A peer that closes the connection while this thread writes to it raises
// SIGPIPE, which would end the program. Blocked for the call, and a pending
// one taken away after it, so that the process's own handling stays as it is.
class SigpipeBlock {
 public:
  // The mask belongs to the calling thread, so the block must be made and undone on the thread
  // that sends.
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeBlock() {
    const timespec no_wait{0, 0};
    // With a zero timeout this only polls, and ends when none is pending. It must come before the
    // old mask returns, or the waiting signal would be delivered at that moment.
    while (sigtimedwait(&pipe_, nullptr, &no_wait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t pipe_;
  sigset_t saved_;
};

// Takes the oldest queued error and drops the rest, so that a later failure on this thread is not
// explained by this one. A second call therefore returns an empty text.
std::string OpenSslError() {
  const unsigned long error = ERR_get_error();
  ERR_clear_error();
  if (error == 0) return "";
  char text[256];
  ERR_error_string_n(error, text, sizeof text);
  return text;
}

class Connection {
 public:
  explicit Connection(const ServiceAddress& address)
      : address_(address), client_(address.host, address.port) {
    client_.set_connection_timeout(kConnectSeconds);
    client_.set_read_timeout(kReadSeconds);
    client_.set_write_timeout(kWriteSeconds);
    client_.set_keep_alive(false);
    // A redirect comes back as the answer itself, so the password or session in a request goes to
    // no host but the configured one.
    client_.set_follow_location(false);
    client_.set_socket_options([](int socket) {
      // Asks for 4 MiB (4 << 20 = 4194304 bytes) while the socket is not yet connected, since TCP
      // settles its window scale when connecting.
      const int bytes = 4 << 20;
      setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    });
    client_.enable_server_certificate_verification(true);
    if (!address.ca_file.empty()) client_.set_ca_cert_path(address.ca_file);
    SSL_CTX* context = client_.ssl_context();
    // Null when TLS could not be set up; Send reports that through is_valid.
    if (context != nullptr) {
      SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
      X509_VERIFY_PARAM* verify = SSL_CTX_get0_param(context);
      // Makes OpenSSL match the certificate during the handshake. An address is compared with the
      // certificate's IP entries and a name with its DNS names, so the right kind must be set.
      // `verify` belongs to the context and is not freed here.
      if (address.HostIsAddress()) {
        X509_VERIFY_PARAM_set1_ip_asc(verify, address.host.c_str());
      } else {
        X509_VERIFY_PARAM_set1_host(verify, address.host.c_str(), address.host.size());
      }
    }
  }

  // Checked before connecting, so that a missing CA file is named as such.
  bool CheckCaFile(std::string& message) const {
    if (address_.ca_file.empty()) return true;
    desktop::FileDescriptor file(open(address_.ca_file.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.valid()) return true;
    message = "cannot read the CA file " + address_.ca_file + " of " + address_.Url() + ": " +
              std::strerror(errno);
    return false;
  }

  bool Send(httplib::Request& request, httplib::Response& response, std::string& message) {
    if (!client_.is_valid()) {
      message = "cannot set up TLS for " + address_.Url() + ": " + OpenSslError();
      return false;
    }
    httplib::Error error = httplib::Error::Success;
    // Lives until Send returns, so it covers the handshake as well as the writing of the request.
    SigpipeBlock sigpipe_block;
    if (client_.send(request, response, error)) return true;
    message = Describe(error);
    return false;
  }

 private:
  std::string Describe(httplib::Error error) const {
    const std::string url = address_.Url();
    switch (error) {
      case httplib::Error::Connection:
        return "cannot connect to the catalog service at " + url;
      case httplib::Error::ConnectionTimeout:
        return "the catalog service at " + url + " did not answer in time";
      case httplib::Error::SSLLoadingCerts:
        return "cannot load the CA file " + address_.ca_file + " of " + url + ": " + OpenSslError();
      case httplib::Error::SSLServerVerification: {
        // The chain may be good and the certificate still refused; X509_V_OK here leaves the host
        // name as the reason.
        const long result = client_.get_openssl_verify_result();
        const std::string why = result != X509_V_OK ? X509_verify_cert_error_string(result)
                                                    : "it does not name " + address_.host;
        return "the certificate of " + url + " is refused: " + why +
               (address_.ca_file.empty() ? " (checked against the system's certificates)"
                                         : " (checked against " + address_.ca_file + ")");
      }
      case httplib::Error::SSLConnection: {
        // Kept in a variable because OpenSslError empties the queue and could not be asked twice.
        const std::string why = OpenSslError();
        return "the TLS handshake with " + url + " failed" + (why.empty() ? "" : ": " + why);
      }
      case httplib::Error::Read:
      case httplib::Error::Write:
        return "the connection to " + url + " broke off";
      default:
        return "the call to " + url + " failed: " + httplib::to_string(error);
    }
  }

  // Only a reference, so the address must outlive the connection; the callers pass their client's
  // own.
  const ServiceAddress& address_;
  httplib::SSLClient client_;
};

httplib::Request MakeRequest(const ServiceCall& call, const std::string& session) {
  httplib::Request request;
  request.method = "POST";
  request.path = std::string(CallPath(call));
  request.body = EncodeCall(call);
  request.set_header("Content-Type", std::string(kReplyContentType));
  // A login has no session yet and goes without the header.
  if (!session.empty()) request.set_header("Authorization", "Bearer " + session);
  return request;
}

// Compares the beginning only, so that "application/json; charset=utf-8" is a reply too.
bool IsReply(const httplib::Response& response) {
  return response.get_header_value("Content-Type").starts_with(kReplyContentType);
}

// The body decides, not the HTTP status: a well-formed reply gives its own status even under an
// HTTP error, and the HTTP number serves only to explain an answer that cannot be read.
OlapStatus ReadReply(const ServiceAddress& address, int http_status, const std::string& body,
                     ServiceReply& reply, std::string& message) {
  std::string error;
  std::optional<ServiceReply> read = ParseReply(body, error);
  if (!read) {
    message = "the catalog service at " + address.Url() + " answered with no reply (HTTP " +
              std::to_string(http_status) + ": " + error + ")";
    return OLAP_STATUS_CONNECTION_FAILED;
  }
  reply = std::move(*read);
  message = reply.message;
  return reply.status;
}

}  // namespace

OlapStatus ServiceClient::Call(const ServiceCall& call, const std::string& session,
                               ServiceReply& reply, std::string& message) const {
  Connection connection(address_);
  if (!connection.CheckCaFile(message)) return OLAP_STATUS_CONNECTION_FAILED;
  httplib::Request request = MakeRequest(call, session);
  ReplyBody body;
  request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
    return body.Receive(data, length);
  };
  httplib::Response response;
  if (!connection.Send(request, response, message)) {
    // Send has already set a message; this puts the length in its place if that stopped the call.
    body.TooLong(address_, message);
    return OLAP_STATUS_CONNECTION_FAILED;
  }
  return ReadReply(address_, response.status, body.text(), reply, message);
}

// `outline` is the switch between the two kinds of answer: it is set once the headers announce an
// outline, and while it is empty the body is gathered as a reply.
OlapStatus ServiceClient::FetchOutline(const OutlineCall& call, const std::string& session,
                                       const OutlineReceiver::Write& write,
                                       std::string& message) const {
  Connection connection(address_);
  if (!connection.CheckCaFile(message)) return OLAP_STATUS_CONNECTION_FAILED;
  httplib::Request request = MakeRequest(call, session);
  std::optional<OutlineReceiver> outline;
  bool write_failed = false;
  ReplyBody reply_body;
  std::string stream_error;
  // Runs after the headers and before the first byte of the body, so the receiver below knows
  // which kind it gets. Returning false ends the call without reading the body.
  request.response_handler = [&](const httplib::Response& response) {
    if (IsReply(response)) return true;
    const std::optional<uint64_t> size =
        ParseOutlineSize(response.get_header_value(std::string(kOutlineSizeHeader)));
    if (response.status != 200 || !size) {
      stream_error = "the catalog service at " + address_.Url() +
                     " answered with neither an outline nor a reply (HTTP " +
                     std::to_string(response.status) + ")";
      return false;
    }
    outline.emplace(*size, [&](std::string_view data) {
      if (write(data)) return true;
      // Noted apart, because Receive also returns false for a stream that is too long, which is
      // the service's failure and not the disk's.
      write_failed = true;
      return false;
    });
    return true;
  };
  request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
    if (!outline) return reply_body.Receive(data, length);
    return outline->Receive(std::string_view(data, length));
  };
  httplib::Response response;
  const bool sent = connection.Send(request, response, message);
  // Comes first, since a failed write also makes Send fail and would otherwise pass for a lost
  // connection.
  if (write_failed) return OLAP_STATUS_WRITE_FAILED;
  if (!stream_error.empty()) {
    message = stream_error;
    return OLAP_STATUS_CONNECTION_FAILED;
  }
  if (!outline) {
    if (!sent) {
      reply_body.TooLong(address_, message);
      return OLAP_STATUS_CONNECTION_FAILED;
    }
    ServiceReply reply;
    OlapStatus status = ReadReply(address_, response.status, reply_body.text(), reply, message);
    // A good status without the stream is still a failure, or the caller would take an empty file
    // for the outline.
    if (status == OLAP_OK) {
      message = "the catalog service at " + address_.Url() + " sent no outline";
      return OLAP_STATUS_CONNECTION_FAILED;
    }
    return status;
  }
  // A connection broken off is told by what did not arrive.
  std::string error;
  // `sent` is not asked here: an outline that arrived whole with a matching checksum counts, even
  // if the connection then ended badly.
  if (!outline->Finish(error)) {
    message = "the outline " + call.application + "." + call.database + " from " + address_.Url() +
              ": " + error;
    return OLAP_STATUS_CONNECTION_FAILED;
  }
  return OLAP_OK;
}

}  // namespace olap
