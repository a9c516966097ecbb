// A login to a server, whichever kind the server is: a catalog folder on this
// machine (catalog_session.h) or a catalog service on the network. The client
// API's calls on a login context go through it, so that both kinds answer
// with the same statuses and messages.
//
// Each call returns a status of the client API and, on failure, a message
// that names neither the call nor the server: the API puts both in front.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/atomic_file.h"
#include "platform/olap/olap_api.h"

namespace olap {

struct LoginRequest {
  std::string user;
  std::string password;
  // A password change: the new password replaces the old one, and the login
  // succeeds whatever must-change said.
  std::optional<std::string> new_password;
  // An automatic login: the application and the database are checked as by
  // ServerSession::CheckActivation before the login counts.
  bool activate = false;
  std::string application;
  std::string database;
};

class ServerSession {
 public:
  virtual ~ServerSession() = default;

  // Whether the user may see the application and it (and the database, when
  // one is named) exists. Empty names ask for nothing of a folder; a service
  // still answers whether the session lives.
  virtual OlapStatus CheckActivation(std::string_view application, std::string_view database,
                                     std::string& message) = 0;
  // The applications the user may see, and the databases of one of them, in
  // byte order.
  virtual OlapStatus ListApplications(std::vector<std::string>& names, std::string& message) = 0;
  virtual OlapStatus ListDatabases(std::string_view application, std::vector<std::string>& names,
                                   std::string& message) = 0;
  // Writes the database's outline, whole, into `writer`, which the caller
  // commits. When the writer itself fails, its own error says why.
  virtual OlapStatus CopyOutline(std::string_view application, std::string_view database,
                                 desktop::AtomicFileWriter& writer, std::string& message) = 0;
  // Ends the login on the server's side, where there is one.
  virtual void Logout() = 0;
};

}  // namespace olap
