/*
 * Turns the arguments of the catalog administration tool into one call of the admin functions, and
 * its result into an exit status. RunCatalogCommand passes them to RunForm, which answers --help
 * and --version itself, or finds the command in kForms, checks the number of operands and calls
 * the handler with an Invocation. Handlers index their operands without checking, so the counts in
 * the table must agree with the indexes they use. Errors, warnings and notices go to `err`, while
 * `out` carries only the text asked for and is tested for write failures at the end.
 */
#include "platform/olap/catalog/command.h"

#include <sodium.h>

#include <algorithm>
#include <optional>

#include "platform/desktop/descriptor_stream.h"
#include "platform/desktop/product_identity.h"
#include "platform/olap/catalog/admin.h"
#include "platform/olap/catalog/directory.h"
#include "platform/olap/catalog/listing.h"
#include "platform/olap/catalog/names.h"
#include "platform/olap/catalog/user_admin.h"

namespace olap {
namespace {

constexpr std::string_view kProgram = "outline-delta-catalog";
// These values are spelled out under "Exit status" in kHelp for the authors of scripts; change
// both together.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUnusable = 2;
// As useradd has one of its own: a script can tell that the user is there.
constexpr int kUserExists = 3;

// Printed exactly as it stands, line breaks included. The operands of each command appear again in
// kForms for the usage errors, so a new or changed command has to be entered in both places.
constexpr std::string_view kHelp = R"(Usage:
  outline-delta-catalog init [--group GROUP] DIR
  outline-delta-catalog list DIR
  outline-delta-catalog add-database DIR APP DB FILE
  outline-delta-catalog remove-database DIR APP DB
  outline-delta-catalog add-user DIR USER
  outline-delta-catalog passwd DIR USER
  outline-delta-catalog remove-user DIR USER
  outline-delta-catalog must-change DIR USER expired|first-login|no
  outline-delta-catalog grant DIR USER APPS
  outline-delta-catalog revoke DIR USER APPS
  outline-delta-catalog connections DIR enabled|disabled
  outline-delta-catalog --help | --version

Administers a server catalog: a folder holding catalog.ini, users.ini and one
folder per application, each with one folder per database holding the
database's outline as <database>.otl.

  init             makes an empty catalog in DIR, which must not exist or be
                   empty; with --group, the members of GROUP may read all of it
                   (outlines and password hashes too): folders 2750, files 0640
  list             prints the catalog, a line each, fields separated by tabs:
                   connections enabled|disabled; application NAME DATABASES;
                   user NAME MUST-CHANGE APPLICATIONS (no password hashes)
  add-database     copies the outline FILE in as database DB of application
                   APP, after checking it; an outline already there is replaced
  remove-database  removes database DB, and APP once it holds no database
  add-user         adds USER, who must not be in the catalog yet (passwd gives
                   an existing user a new password); the password is asked
                   twice on the terminal without echo, or read as one line
                   from standard input when that is not one
  passwd           gives USER, who must exist, a new password (read as by
                   add-user), which USER need not change at the next login
  remove-user      removes USER
  must-change      makes USER change the password at the next login (expired,
                   first-login), or not (no)
  grant            lets USER see the applications APPS as well: * for all of
                   them, or a comma-separated list; warns about an application
                   that the catalog does not hold (yet)
  revoke           takes the applications APPS away from USER (*: all of them)
  connections      lets logins in (enabled) or refuses them all (disabled)

Names: 1 to 119 bytes; not ".", ".." or "*"; none of / \ , ; or control
characters; no blank at either end; user names hold no [ or ] either. Letter
case counts in the names of applications and databases, not in user names
("Ann" and "ann" are one user).

Exit status: 0 done (warnings aside), 1 failed, 2 the command line is unusable,
3 add-user: the user is in the catalog already.
)";

// What a handler gets to work with. It holds references only, so it must not outlive the call of
// the handler. `operands` starts after the command name: for "list DIR", operands[0] is DIR.
struct Invocation {
  const std::vector<std::string>& operands;
  std::ostream& out;
  std::ostream& err;
  const PasswordSource& read_password;
};

// For a command line that cannot be carried out as written. Handlers use it before they call an
// admin function, so status 2 means that the catalog was not touched.
int Unusable(std::ostream& err, const std::string& why) {
  err << kProgram << ": " << why << " (see " << kProgram << " --help)\n";
  return kUnusable;
}

// `message` has to stay a reference. Callers write Outcome(err, Change(..., message), message) in
// one expression, and the order in which arguments are evaluated is not fixed; a copy could be
// taken before the change has written its text. The exit status follows from the OlapStatus alone,
// so any command whose function returns OLAP_STATUS_ALREADY_EXISTS ends with 3, not just add-user.
int Outcome(std::ostream& err, OlapStatus status, const std::string& message) {
  if (status == OLAP_OK) return kDone;
  err << kProgram << ": " << message << "\n";
  return status == OLAP_STATUS_ALREADY_EXISTS ? kUserExists : kFailed;
}

int OutcomeWithWarnings(std::ostream& err, OlapStatus status, const std::string& message,
                        const std::vector<std::string>& warnings) {
  // Warnings are printed before the outcome and even when the change failed. They do not alter the
  // exit status, so a grant that only warned still ends with 0.
  for (const std::string& warning : warnings) err << kProgram << ": warning: " << warning << "\n";
  return Outcome(err, status, message);
}

// Reads the new password once the catalog and the user have been checked,
// not after the administrator typed it twice; `store` keeps it.
template <typename Check, typename Store>
int WithNewPassword(const Invocation& call, Check&& check, Store&& store) {
  // Both commands that come here take DIR USER, which makes the user the second operand; another
  // caller would need the same order.
  const std::string& user = call.operands[1];
  std::string message;
  // The answer may be out of date by the time the password has been typed, so it only spares a
  // useless prompt. What counts in the end is the status of `store`.
  if (OlapStatus status = check(message)) return Outcome(call.err, status, message);
  std::string password;
  std::string error;
  if (!call.read_password(user, password, error)) {
    call.err << kProgram << ": " << error << "\n";
    return kFailed;
  }
  const OlapStatus status = store(password, message);
  // Overwrites the password before the string gives its memory back. sodium_memzero is used
  // because a compiler may drop a plain memset on memory that is not read again. It has to come
  // after `store`, which still needs the text.
  sodium_memzero(password.data(), password.size());
  return Outcome(call.err, status, message);
}

// Comes with one operand or three, since RunForm refuses two. With "--group staff /srv/cat" the
// group is operands[1] and the folder the last operand; with "/srv/cat" alone the last operand is
// the folder too, and no group is set.
int Init(const Invocation& call) {
  std::string message;
  const std::vector<std::string>& operands = call.operands;
  const bool grouped = operands.size() == 3;
  if (grouped && operands[0] != "--group") {
    return Unusable(call.err, "usage: " + std::string(kProgram) + " init [--group GROUP] DIR");
  }
  const std::optional<std::string> group =
      grouped ? std::optional<std::string>(operands[1]) : std::nullopt;
  return Outcome(call.err, CreateCatalog(operands.back(), group, message), message);
}

int List(const Invocation& call) {
  std::string message;
  CatalogListing listing;
  const OlapStatus status = ListCatalog(call.operands[0], listing, message);
  // Printed only when the whole catalog could be listed, so a script never takes part of a listing
  // for all of it.
  if (status == OLAP_OK) call.out << FormatListing(listing);
  return Outcome(call.err, status, message);
}

int AddDatabaseCommand(const Invocation& call) {
  const std::vector<std::string>& o = call.operands;
  std::string message;
  return Outcome(call.err, AddDatabase(o[0], o[1], o[2], o[3], message), message);
}

int RemoveDatabaseCommand(const Invocation& call) {
  const std::vector<std::string>& o = call.operands;
  std::string message;
  return Outcome(call.err, RemoveDatabase(o[0], o[1], o[2], message), message);
}

// Whether the user is new is asked before the password, so a name already taken ends the command
// without a prompt. The lambdas may capture by reference because WithNewPassword runs both before
// it returns.
int AddUserCommand(const Invocation& call) {
  const std::string& catalog = call.operands[0];
  const std::string& user = call.operands[1];
  return WithNewPassword(
      call, [&](std::string& message) { return CheckUserIsNew(catalog, user, message); },
      [&](const std::string& password, std::string& message) {
        return AddUser(catalog, user, password, message);
      });
}

// The mirror image of add-user: here the user has to exist before the password is asked for, so a
// mistyped name cannot create an account.
int Passwd(const Invocation& call) {
  const std::string& catalog = call.operands[0];
  const std::string& user = call.operands[1];
  return WithNewPassword(
      call, [&](std::string& message) { return CheckUserExists(catalog, user, message); },
      [&](const std::string& password, std::string& message) {
        return ChangeUserPassword(catalog, user, password, message);
      });
}

int RemoveUserCommand(const Invocation& call) {
  std::string message;
  return Outcome(call.err, RemoveUser(call.operands[0], call.operands[1], message), message);
}

int MustChangeCommand(const Invocation& call) {
  const std::vector<std::string>& o = call.operands;
  // No value comes back for a word that is not one of the three, and the command then ends as
  // unusable before the catalog is opened.
  std::optional<MustChange> value = ParseMustChange(o[2]);
  if (!value) {
    return Unusable(call.err, "must-change takes expired, first-login or no, not \"" + o[2] + "\"");
  }
  std::string message;
  return Outcome(call.err, SetUserMustChange(o[0], o[1], *value, message), message);
}

// grant and revoke: an empty list would change nothing, which is never what
// was meant.
template <typename Change>
int ChangeGrants(const Invocation& call, std::string_view command, Change&& change) {
  const std::vector<std::string>& o = call.operands;
  // The list is split here just to see whether it names anything. The operand goes on to `change`
  // as typed, "*" included.
  if (SplitApplicationList(o[2]).empty()) {
    return Unusable(call.err,
                    std::string(command) + " takes one application or more (APP,APP...), or *");
  }
  std::string message;
  std::vector<std::string> warnings;
  const OlapStatus status = change(o[0], o[1], o[2], warnings, message);
  return OutcomeWithWarnings(call.err, status, message, warnings);
}

int Grant(const Invocation& call) {
  return ChangeGrants(call, "grant", GrantApplications);
}

int Revoke(const Invocation& call) {
  return ChangeGrants(call, "revoke", RevokeApplications);
}

int Connections(const Invocation& call) {
  const std::vector<std::string>& o = call.operands;
  // Needed because the call below takes every word other than "enabled" as a wish to disable.
  // Without this test a slip such as "Enabled" would shut all logins out.
  if (o[1] != "enabled" && o[1] != "disabled") {
    return Unusable(call.err, "connections takes enabled or disabled, not \"" + o[1] + "\"");
  }
  std::string message;
  return Outcome(call.err, SetConnections(o[0], o[1] == "enabled", message), message);
}

// One row of the command table: the name to match, the limits for the number of operands, the text
// for a usage error and the handler.
struct Form {
  std::string_view command;
  // The operands it takes: at least, at most.
  size_t fewest;
  size_t most;
  std::string_view usage;  // the operands as --help writes them
  // Called only once the number of operands lies within fewest and most.
  int (*run)(const Invocation& call);
};

// Equal limits ask for an exact number: "grant /srv/cat ann" has two operands where three are
// needed, so it gets the usage line and status 2. Only init has a range, and RunForm excludes the
// two that lies within it.
constexpr Form kForms[] = {
    {"init", 1, 3, "[--group GROUP] DIR", Init},
    {"list", 1, 1, "DIR", List},
    {"add-database", 4, 4, "DIR APP DB FILE", AddDatabaseCommand},
    {"remove-database", 3, 3, "DIR APP DB", RemoveDatabaseCommand},
    {"add-user", 2, 2, "DIR USER", AddUserCommand},
    {"passwd", 2, 2, "DIR USER", Passwd},
    {"remove-user", 2, 2, "DIR USER", RemoveUserCommand},
    {"must-change", 3, 3, "DIR USER expired|first-login|no", MustChangeCommand},
    {"grant", 3, 3, "DIR USER APPS", Grant},
    {"revoke", 3, 3, "DIR USER APPS", Revoke},
    {"connections", 2, 2, "DIR enabled|disabled", Connections},
};

int RunForm(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            const PasswordSource& read_password) {
  // These options count only when they stand alone. "--help list" goes on to the table and is
  // refused as the unknown command "--help".
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    out << kHelp;
    return kDone;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << kProgram << " " << desktop::ProductVersion() << "\n";
    return kDone;
  }
  if (arguments.empty()) return Unusable(err, "no command given");
  const std::string& command = arguments[0];
  const auto form = std::find_if(std::begin(kForms), std::end(kForms),
                                 [&](const Form& f) { return f.command == command; });
  if (form == std::end(kForms)) return Unusable(err, "unknown command \"" + command + "\"");
  // A named copy, because the Invocation refers to it for as long as the handler runs.
  const std::vector<std::string> operands(arguments.begin() + 1, arguments.end());
  // init takes DIR, or --group GROUP DIR: two operands are neither.
  const bool counted = operands.size() >= form->fewest && operands.size() <= form->most &&
                       !(form->command == "init" && operands.size() == 2);
  if (!counted) {
    return Unusable(
        err, "usage: " + std::string(kProgram) + " " + command + " " + std::string(form->usage));
  }
  // An edit that waits for the catalog's lock says so, and for what.
  CatalogLockWait wait = CurrentCatalogLockWait();
  // Only the notice is replaced; whatever else the current wait settings hold is kept. The lambda
  // refers to `err`, which outlives it here because the settings apply to this one command.
  wait.notice = [&err](const std::string& waiting) {
    // std::endl rather than a newline, since the line has to be flushed to be seen while the
    // command is still waiting.
    err << kProgram << ": " << waiting << std::endl;
  };
  // Has to be a named variable so that it lasts until the handler has returned. An unnamed
  // temporary would be gone at the end of this statement, and the handler would wait without the
  // notice.
  const ScopedCatalogLockWait waiting(std::move(wait));
  return form->run({operands, out, err, read_password});
}

}  // namespace

// Output is tested after every command, whatever its status, and a failure there takes precedence:
// a command that ended with 0, 2 or 3 then ends with 1.
int RunCatalogCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err, const PasswordSource& read_password) {
  const int status = RunForm(arguments, out, err, read_password);
  // What a script reads must not go missing with status 0 (list into a full
  // disk, say).
  if (const std::optional<std::string> failure = desktop::OutputFailure(out)) {
    err << kProgram << ": cannot write to standard output: " << *failure << "\n";
    return kFailed;
  }
  return status;
}

}  // namespace olap
