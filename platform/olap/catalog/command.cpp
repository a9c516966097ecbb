#include "platform/olap/catalog/command.h"

#include <sodium.h>

#include <map>

#include "platform/olap/catalog/admin.h"
#include "platform/olap/catalog/directory.h"
#include "platform/olap/catalog/names.h"

namespace olap {
namespace {

constexpr std::string_view kProgram = "outline-delta-catalog";
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUnusable = 2;

constexpr std::string_view kHelp = R"(Usage:
  outline-delta-catalog init DIR
  outline-delta-catalog add-database DIR APP DB FILE
  outline-delta-catalog add-user DIR USER
  outline-delta-catalog must-change DIR USER expired|first-login|no
  outline-delta-catalog grant DIR USER APPS
  outline-delta-catalog connections DIR enabled|disabled
  outline-delta-catalog --help

Administers a server catalog: a folder holding catalog.ini, users.ini and one
folder per application, each with one folder per database holding the
database's outline as <database>.otl.

  init          makes an empty catalog in DIR, which must not exist or be empty
  add-database  copies the outline FILE in as database DB of application APP,
                after checking it; an outline already there is replaced
  add-user      adds USER, or gives an existing USER a new password; the
                password is asked twice on the terminal without echo, or read
                as one line from standard input when that is not a terminal
  must-change   makes USER change the password at the next login (expired,
                first-login), or not (no)
  grant         lets USER see the applications APPS: * for all of them, or a
                comma-separated list (an empty list: none)
  connections   lets logins in (enabled) or refuses them all (disabled)

Names of users, applications and databases: letter case counts; 1 to 119
bytes; not ".", ".." or "*"; none of / \ , ; or control characters; no blank
at either end; user names hold no [ or ] either.

Exit status: 0 done, 1 failed, 2 the command line is unusable.
)";

struct Form {
  size_t operands;
  std::string_view usage;  // the operands as --help writes them
};

const std::map<std::string_view, Form>& Forms() {
  static const std::map<std::string_view, Form> forms = {
      {"init", {1, "DIR"}},
      {"add-database", {4, "DIR APP DB FILE"}},
      {"add-user", {2, "DIR USER"}},
      {"must-change", {3, "DIR USER expired|first-login|no"}},
      {"grant", {3, "DIR USER APPS"}},
      {"connections", {2, "DIR enabled|disabled"}},
  };
  return forms;
}

int Unusable(std::ostream& err, const std::string& why) {
  err << kProgram << ": " << why << " (see " << kProgram << " --help)\n";
  return kUnusable;
}

int Outcome(std::ostream& err, OlapStatus status, const std::string& message) {
  if (status == OLAP_OK) return kDone;
  err << kProgram << ": " << message << "\n";
  return kFailed;
}

int AddUser(const std::string& catalog, const std::string& user, std::ostream& err,
            const PasswordSource& read_password) {
  // Refused before the password is asked for, not after it was typed twice.
  std::string message;
  if (auto refused = CheckUserName(user)) {
    return Outcome(err, OLAP_STATUS_INVALID_ARGUMENT, *refused);
  }
  if (OlapStatus status = CatalogDirectory().Open(catalog, message)) {
    return Outcome(err, status, message);
  }
  std::string password;
  std::string error;
  if (!read_password(user, password, error)) {
    err << kProgram << ": " << error << "\n";
    return kFailed;
  }
  const OlapStatus status = SetUserPassword(catalog, user, password, message);
  sodium_memzero(password.data(), password.size());
  return Outcome(err, status, message);
}

}  // namespace

int RunCatalogCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err, const PasswordSource& read_password) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    out << kHelp;
    return kDone;
  }
  if (arguments.empty()) return Unusable(err, "no command given");
  const std::string& command = arguments[0];
  auto form = Forms().find(command);
  if (form == Forms().end()) return Unusable(err, "unknown command \"" + command + "\"");
  const std::vector<std::string> operands(arguments.begin() + 1, arguments.end());
  if (operands.size() != form->second.operands) {
    return Unusable(err, "usage: " + std::string(kProgram) + " " + command + " " +
                             std::string(form->second.usage));
  }
  std::string message;
  if (command == "init") return Outcome(err, CreateCatalog(operands[0], message), message);
  if (command == "add-database") {
    return Outcome(err, AddDatabase(operands[0], operands[1], operands[2], operands[3], message),
                   message);
  }
  if (command == "add-user") return AddUser(operands[0], operands[1], err, read_password);
  if (command == "must-change") {
    std::optional<MustChange> value = ParseMustChange(operands[2]);
    if (!value) {
      return Unusable(err,
                      "must-change takes expired, first-login or no, not \"" + operands[2] + "\"");
    }
    return Outcome(err, SetUserMustChange(operands[0], operands[1], *value, message), message);
  }
  if (command == "grant") {
    return Outcome(err, GrantApplications(operands[0], operands[1], operands[2], message), message);
  }
  if (operands[1] != "enabled" && operands[1] != "disabled") {
    return Unusable(err, "connections takes enabled or disabled, not \"" + operands[1] + "\"");
  }
  return Outcome(err, SetConnections(operands[0], operands[1] == "enabled", message), message);
}

}  // namespace olap
