/*
 * Turns one request into one answer. Answer() parses the call and sends a login to Login(),
 * anything else to OnSession(), which needs the token that an earlier login put in its reply. Both
 * fill a Context as they learn who is asking and end in Reply(), which logs the full message and
 * gives the client what Shown() lets through. An opened outline is the exception: it goes out as a
 * file, and its log line waits until the caller reports to OutlineSent(). The throttle, the
 * session table and the count of password checks are shared between calls.
 */
#include "platform/olap/service/catalog_service.h"

#include <sys/stat.h>

#include <algorithm>
#include <thread>
#include <variant>

#include "platform/olap/protocol/overloaded.h"

namespace olap {
namespace {

// The statuses whose messages speak of the user's own request, which the
// client may be told in full.
bool IsTheUsersConcern(OlapStatus status) {
  switch (status) {
    case OLAP_STATUS_INVALID_LOGIN:
    case OLAP_STATUS_PASSWORD_EXPIRED:
    case OLAP_STATUS_PASSWORD_CHANGE_REQUIRED:
    case OLAP_STATUS_CONNECTIONS_DISABLED:
    case OLAP_STATUS_ACCESS_DENIED:
    case OLAP_STATUS_NOT_FOUND:
    case OLAP_STATUS_INVALID_ARGUMENT:
    case OLAP_STATUS_BAD_HANDLE:
    case OLAP_STATUS_UNKNOWN_SERVER:
    case OLAP_STATUS_LOGIN_LOCKED_OUT:
      return true;
    // A status not listed above is kept from the client, so a new one stays hidden until it is
    // added here.
    default:
      return false;
  }
}

// One of the password checks that may run at once, held while it runs.
class PasswordCheckTurn {
 public:
  // Blocks until a turn is free; the destructor gives it back on every way out of the block, an
  // exception included. Copies are deleted because each would release a turn it never acquired.
  explicit PasswordCheckTurn(std::counting_semaphore<>& turns) : turns_(turns) { turns_.acquire(); }
  ~PasswordCheckTurn() { turns_.release(); }
  PasswordCheckTurn(const PasswordCheckTurn&) = delete;
  PasswordCheckTurn& operator=(const PasswordCheckTurn&) = delete;

 private:
  std::counting_semaphore<>& turns_;
};

// Whether a login's status says the password was judged, and how.
LoginThrottle::Outcome PasswordOutcome(OlapStatus status) {
  switch (status) {
    case OLAP_STATUS_INVALID_LOGIN:
      return LoginThrottle::Outcome::kFailed;
    case OLAP_STATUS_CATALOG_ERROR:
    case OLAP_STATUS_CONNECTIONS_DISABLED:
    case OLAP_STATUS_WRITE_FAILED:
      return LoginThrottle::Outcome::kUndecided;
    default:
      // Every later check comes after the password matched.
      return LoginThrottle::Outcome::kSucceeded;
  }
}

// A path as a message may show it: what a client sends may hold anything.
std::string ShownPath(std::string_view path) {
  constexpr size_t kShown = 64;
  // Where char is signed, a byte above 127 is negative and fails the first comparison, so only
  // printable ASCII passes and a line break does not. A path of 70 characters is shown as its
  // first 64 and "...".
  const bool printable =
      std::all_of(path.begin(), path.end(), [](char c) { return c >= ' ' && c <= '~'; });
  if (!printable) return "a path that is no text";
  return std::string(path.substr(0, kShown)) + (path.size() > kShown ? "..." : "");
}

std::string_view LoginKind(const LoginRequest& login) {
  if (login.new_password) return "password-change";
  return login.activate ? "automatic-login" : "login";
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // find() matches an empty text at every position, so the loop below would go on without end.
  if (from.empty()) return;
  // The search goes on behind the inserted text, so a replacement that contains what it replaces
  // is not replaced again: "a" to "aa" turns "a" into "aa" and stops.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// Who asked for what, for the reply's log line.
struct CatalogService::Context {
  // A view, so it must point at text that outlives the context; LoginKind() and OnSession() give
  // string literals.
  std::string_view event;
  std::string catalog;
  std::string user;
  std::string address;
  std::string application;
  std::string database;
};

CatalogService::Timing CatalogService::SystemTiming() {
  return Timing{[] { return Clock::now(); },
                [](Clock::time_point when) { std::this_thread::sleep_until(when); }};
}

// Keeps references to the configuration and the log, so both must outlive the service; the
// pointers from FindCatalog() also point into that configuration.
CatalogService::CatalogService(const ServiceConfiguration& configuration, EventLog& log,
                               Timing timing)
    : configuration_(configuration),
      log_(log),
      timing_(std::move(timing)),
      throttle_(configuration.logins),
      sessions_(configuration.session_lifetime),
      password_checks_(configuration.password_checks) {}

const ServiceCatalog* CatalogService::FindCatalog(std::string_view name,
                                                  std::string& message) const {
  if (name.empty()) {
    // An empty name means the only catalog when there is just one. Login() then puts its real name
    // into the context, on which Shown() depends to find the path to replace.
    if (configuration_.catalogs.size() == 1) return &configuration_.catalogs.front();
    message =
        "the service holds several catalogs: name one at the end of the server's address "
        "(https://HOST:PORT/CATALOG)";
    return nullptr;
  }
  for (const ServiceCatalog& catalog : configuration_.catalogs) {
    if (catalog.name == name) return &catalog;
  }
  message = "the service holds no catalog \"" + std::string(name) + "\"";
  return nullptr;
}

std::string CatalogService::Shown(const std::string& catalog, OlapStatus status,
                                  const std::string& message) const {
  const std::string name = "\"" + catalog + "\"";
  if (!IsTheUsersConcern(status)) {
    return "the catalog " + name + " of the service cannot be used just now (status " +
           std::to_string(status) + "); the service's log says why";
  }
  std::string shown = message;
  // With the catalog "sales" in /srv/s, the message "cannot open /srv/s/x" becomes "cannot open
  // "sales"/x". A name the configuration does not hold leaves the message as it is.
  for (const ServiceCatalog& held : configuration_.catalogs) {
    if (held.name == catalog) ReplaceAll(shown, held.path, name);
  }
  return shown;
}

ServiceAnswer CatalogService::Reply(const Context& context, OlapStatus status,
                                    const std::string& message, ServiceReply reply) {
  reply.status = status;
  reply.message = status == OLAP_OK ? "" : Shown(context.catalog, status, message);
  const std::string status_text = std::to_string(status);
  log_.Write(context.event, {{"catalog", context.catalog},
                             {"user", context.user},
                             {"address", context.address, false},
                             {"application", context.application},
                             {"database", context.database},
                             {"outcome", status == OLAP_OK ? "ok" : "refused", false},
                             {"status", status_text, false},
                             {"reason", message}});
  // A refusal is HTTP 200 too: the outcome is in the body's status, and only a request that does
  // not parse is given another code, by Answer().
  return ServiceAnswer{200, EncodeReply(reply), std::nullopt};
}

ServiceAnswer CatalogService::Answer(const IncomingCall& incoming) {
  std::string error;
  std::optional<ServiceCall> call = ParseCall(incoming.path, incoming.body, error);
  if (!call) {
    Context context{"refusal", {}, {}, incoming.address, {}, {}};
    ServiceAnswer answer =
        Reply(context, OLAP_STATUS_INVALID_ARGUMENT,
              "the request to " + ShownPath(incoming.path) + " is refused: " + error);
    // The 404 hangs on the exact wording of ParseCall(); with another text there, an unknown call
    // would come out as 400.
    answer.http_status = error == "no such call" ? 404 : 400;
    return answer;
  }
  if (const LoginCall* login = std::get_if<LoginCall>(&*call)) {
    return Login(*login, incoming.address);
  }
  return OnSession(*call, incoming);
}

ServiceAnswer CatalogService::Login(const LoginCall& login, const std::string& address) {
  Context context{LoginKind(login.login), login.catalog, login.login.user, address, {}, {}};
  if (login.login.activate) {
    context.application = login.login.application;
    context.database = login.login.database;
  }
  std::string message;
  const ServiceCatalog* catalog = FindCatalog(login.catalog, message);
  if (catalog == nullptr) return Reply(context, OLAP_STATUS_UNKNOWN_SERVER, message);
  context.catalog = catalog->name;

  const std::string& user = login.login.user;
  const LoginThrottle::Admission admission = throttle_.Admit(user, address, timing_.now());
  if (admission.refusal) {
    return Reply(context, OLAP_STATUS_LOGIN_LOCKED_OUT, *admission.refusal);
  }
  // The delay is sat out before a turn is taken, so a login that waits does not hold one of the
  // limited password checks.
  timing_.wait_until(admission.not_before);
  std::unique_ptr<CatalogSession> session;
  OlapStatus status = OLAP_OK;
  {
    const PasswordCheckTurn turn(password_checks_);
    status = CatalogSession::Open(catalog->path, login.login, session, message);
  }
  // Reported before the status is examined, so failures reach the throttle as well as successes.
  // The clock is read anew because the wait and the check have taken time since Admit().
  throttle_.Finish(user, address, PasswordOutcome(status), timing_.now());
  if (status != OLAP_OK) return Reply(context, status, message);

  ServiceReply reply;
  reply.session =
      sessions_.Add(ServiceSession{catalog->name, user, std::move(session), {}}, timing_.now());
  reply.session_seconds =
      std::chrono::duration_cast<std::chrono::seconds>(sessions_.lifetime()).count();
  return Reply(context, OLAP_OK, "", std::move(reply));
}

ServiceAnswer CatalogService::OnSession(const ServiceCall& call, const IncomingCall& incoming) {
  Context context{"refusal", {}, {}, incoming.address, {}, {}};
  // The context is filled before the token is checked, so that a refusal for a missing or ended
  // session is still logged under its call's name, with the application and database asked for.
  std::visit(Overloaded{
                 [&](const LoginCall&) {},
                 [&](const LogoutCall&) { context.event = "logout"; },
                 [&](const ActivateCall& names) {
                   context.event = "activate";
                   context.application = names.application;
                   context.database = names.database;
                 },
                 [&](const ListApplicationsCall&) { context.event = "list-applications"; },
                 [&](const ListDatabasesCall& list) {
                   context.event = "list-databases";
                   context.application = list.application;
                 },
                 [&](const OutlineCall& names) {
                   context.event = "copy";
                   context.application = names.application;
                   context.database = names.database;
                 },
             },
             call);
  const std::optional<std::string> token = ParseSessionToken(incoming.authorization);
  if (!token) return Reply(context, OLAP_STATUS_BAD_HANDLE, "the call names no session");
  std::optional<ServiceSession> found = sessions_.Find(*token, timing_.now());
  if (!found) {
    return Reply(context, OLAP_STATUS_BAD_HANDLE,
                 "the session has ended (it expired, was logged out, or the service restarted); "
                 "log in again");
  }
  context.catalog = found->catalog;
  context.user = found->user;
  CatalogSession& session = *found->session;
  std::string message;
  return std::visit(
      Overloaded{
          [&](const LoginCall&) { return ServiceAnswer{}; },
          [&](const LogoutCall&) {
            sessions_.Remove(*token);
            return Reply(context, OLAP_OK, "");
          },
          [&](const ActivateCall& names) {
            // Reply() takes the message by reference, so the text CheckActivation() writes arrives
            // whichever argument is evaluated first.
            return Reply(context,
                         session.CheckActivation(names.application, names.database, message),
                         message);
          },
          [&](const ListApplicationsCall&) {
            ServiceReply reply;
            // Called in a statement of its own: reply.names must be filled before reply is moved
            // into Reply().
            const OlapStatus status = session.ListApplications(reply.names, message);
            return Reply(context, status, message, std::move(reply));
          },
          [&](const ListDatabasesCall& list) {
            ServiceReply reply;
            const OlapStatus status = session.ListDatabases(list.application, reply.names, message);
            return Reply(context, status, message, std::move(reply));
          },
          [&](const OutlineCall& names) {
            // The names are copied because context ends with this call, while the log line is
            // written after the stream has ended.
            OutgoingOutline outline{{},
                                    0,
                                    context.catalog,
                                    context.user,
                                    context.address,
                                    names.application,
                                    names.database};
            std::string label;
            struct stat status {};
            if (OlapStatus refused = session.OpenOutline(names.application, names.database,
                                                         outline.file, label, message)) {
              return Reply(context, refused, message);
            }
            // Asks the open descriptor, not the path, so the size is that of the file being sent
            // even if the path has since come to name another.
            if (fstat(outline.file.get(), &status) != 0) {
              return Reply(context, OLAP_STATUS_CATALOG_ERROR, "cannot read " + label);
            }
            outline.size = static_cast<uint64_t>(status.st_size);
            return ServiceAnswer{200, {}, std::move(outline)};
          },
      },
      call);
}

// Writes the line OnSession() left out for a copy that began, so the caller must call it once for
// each outline it gets, also after a broken connection. The outcome logged follows whole, not a
// comparison of bytes with size.
void CatalogService::OutlineSent(const OutgoingOutline& outline, uint64_t bytes, bool whole) {
  const std::string sent = std::to_string(bytes);
  const std::string size = std::to_string(outline.size);
  log_.Write("copy", {{"catalog", outline.catalog},
                      {"user", outline.user},
                      {"address", outline.address, false},
                      {"application", outline.application},
                      {"database", outline.database},
                      {"outcome", whole ? "ok" : "broken-off", false},
                      {"bytes", sent, false},
                      {"size", size, false}});
}

}  // namespace olap
