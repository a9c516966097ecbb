/*
 * Carries out user administration as edits of the parsed users.ini. A change first checks its
 * arguments and opens the catalog, then hands a lambda to UpdateUsers, which runs it under the
 * update lock and writes the file when it returns OLAP_OK. EditUser adds the lookup of a user who
 * must exist, and EditGrants builds on that for application lists. The two Check functions just
 * read, so their answer can be outdated by the time a change runs, and the changes look the user
 * up again.
 */
#include "platform/olap/catalog/user_admin.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/olap/catalog/access.h"
#include "platform/olap/catalog/directory.h"
#include "platform/olap/catalog/names.h"
#include "platform/olap/catalog/password_hash.h"
#include "platform/olap/catalog/update.h"
#include "platform/olap/outline/text_rules.h"

namespace olap {
namespace {

constexpr std::string_view kEveryApplication = "*";

// Sets the message and returns the status, so that a refusal fits in one return statement.
OlapStatus Refuse(OlapStatus status, std::string why, std::string& message) {
  message = std::move(why);
  return status;
}

// The edit of one user who must be in the catalog; it gets the user as
// users.ini has them under the update lock.
using UserEdit =
    std::function<OlapStatus(UsersFile& users, const CatalogUser& found, std::string& why)>;

// Expects a directory that is already open. In a catalog without users.ini, UpdateUsers starts an
// empty file, the lookup fails, and the NOT_FOUND status keeps that empty file from being written.
OlapStatus EditUser(CatalogDirectory& directory, std::string_view user, const UserEdit& edit,
                    std::string& message) {
  // Capturing by reference works because the edit runs before UpdateUsers returns.
  return UpdateUsers(
      directory,
      [&](UsersFile& users, std::string& why) -> OlapStatus {
        const std::optional<CatalogUser> found = users.Find(user);
        if (!found) {
          why = "there is no user " + Quoted(user) + " in the catalog " + directory.path();
          return OLAP_STATUS_NOT_FOUND;
        }
        // The edit gets a decoded copy of the user: what it sets through users does not show in
        // found.
        return edit(users, *found, why);
      },
      message);
}

// The name is checked before the catalog is opened, so a malformed name is reported as an invalid
// argument even when the catalog cannot be opened.
OlapStatus OpenForUser(CatalogDirectory& directory, const std::string& catalog,
                       std::string_view user, std::string& message) {
  if (auto refused = CheckUserName(user)) {
    return Refuse(OLAP_STATUS_INVALID_ARGUMENT, *refused, message);
  }
  return directory.Open(catalog, message);
}

// For edits that need nothing from the directory themselves; it opens one that lives just for this
// call.
OlapStatus EditUser(const std::string& catalog, std::string_view user, const UserEdit& edit,
                    std::string& message) {
  CatalogDirectory directory;
  if (OlapStatus status = OpenForUser(directory, catalog, user, message)) return status;
  return EditUser(directory, user, edit, message);
}

// The one way a new password becomes a hash.
OlapStatus HashNewPassword(std::string_view password, std::string& hash, std::string& message) {
  if (const std::optional<std::string> problem = NewPasswordProblem(password)) {
    // The problem text is joined directly to "the password", so it has to bring its own leading
    // space or punctuation.
    return Refuse(OLAP_STATUS_INVALID_ARGUMENT, "the password" + *problem, message);
  }
  std::optional<std::string> made = HashPassword(password);
  if (!made) return Refuse(OLAP_STATUS_CATALOG_ERROR, "the password cannot be hashed", message);
  // The output is set on success alone; after a refusal hash is as the caller left it.
  hash = std::move(*made);
  return OLAP_OK;
}

// The applications a grant or revoke names, each checked; "*" alone stands
// for all of them.
struct NamedApplications {
  std::vector<std::string> names;
  bool everything = false;
};

using GrantsEdit = std::function<OlapStatus(UsersFile& users, const CatalogUser& found,
                                            const NamedApplications& named, std::string& why)>;

// "*" alone sets the grants to `for_everything`; the edit does what names do.
OlapStatus EditGrants(CatalogDirectory& directory, const std::string& catalog,
                      std::string_view user, std::string_view applications,
                      std::string_view for_everything, const GrantsEdit& edit,
                      std::string& message) {
  NamedApplications named{SplitApplicationList(applications)};
  // "*" counts as everything just when it is the sole entry. "*" gives true; "*,Sales" gives two
  // names, and both go through the name check below.
  named.everything = named.names.size() == 1 && named.names.front() == kEveryApplication;
  if (!named.everything) {
    // All names are checked before anything is opened or locked, so one bad name refuses the whole
    // list.
    for (const std::string& name : named.names) {
      if (auto refused = CheckObjectName(name, "application")) {
        return Refuse(OLAP_STATUS_INVALID_ARGUMENT, *refused, message);
      }
    }
  }
  if (OlapStatus status = OpenForUser(directory, catalog, user, message)) return status;
  return EditUser(
      directory, user,
      [&](UsersFile& users, const CatalogUser& found, std::string& why) -> OlapStatus {
        if (!named.everything) return edit(users, found, named, why);
        // "*" bypasses the caller's edit, and with it the warnings and refusals made there. The
        // result of SetApplications can be ignored, as EditUser has just found the user.
        users.SetApplications(user, for_everything);
        return OLAP_OK;
      },
      message);
}

// Named as users.ini has it, which may differ in letter case from the name
// asked for.
std::string ExistsAlready(const CatalogUser& found, const std::string& catalog) {
  return "the user " + Quoted(found.name) + " exists in the catalog " + catalog +
         " already; give it a new password with outline-delta-catalog passwd " + catalog + " " +
         found.name;
}

// Compares exactly, letter case included, as CatalogUser::MaySee does; user names, by contrast,
// match in any case.
bool Holds(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

OlapStatus AddUser(const std::string& catalog, std::string_view user, std::string_view password,
                   std::string& message) {
  CatalogDirectory directory;
  if (OlapStatus status = OpenForUser(directory, catalog, user, message)) return status;
  std::string hash;
  // Hashing comes before UpdateUsers takes the lock: Argon2id is slow by design, and other
  // administrators need not wait for it.
  if (OlapStatus status = HashNewPassword(password, hash, message)) return status;
  return UpdateUsers(
      directory,
      [&](UsersFile& users, std::string& why) -> OlapStatus {
        // Looked at again under the lock: another administrator may have
        // added the user since the check.
        if (const std::optional<CatalogUser> found = users.Find(user)) {
          why = ExistsAlready(*found, catalog);
          return OLAP_STATUS_ALREADY_EXISTS;
        }
        // This creates the user's section with the password alone, so a new user sees no
        // application until one is granted.
        users.SetPasswordHash(user, hash);
        return OLAP_OK;
      },
      message);
}

OlapStatus CheckUserExists(const std::string& catalog, std::string_view user,
                           std::string& message) {
  CatalogDirectory directory;
  if (OlapStatus status = OpenForUser(directory, catalog, user, message)) return status;
  std::optional<UsersFile> users;
  // Takes no update lock here, so the answer holds for the moment of reading; EditUser repeats the
  // lookup under the lock.
  if (OlapStatus status = ReadUsers(directory, users, message)) return status;
  if (users->Find(user)) return OLAP_OK;
  return Refuse(OLAP_STATUS_NOT_FOUND,
                "there is no user " + Quoted(user) + " in the catalog " + catalog, message);
}

OlapStatus CheckUserIsNew(const std::string& catalog, std::string_view user, std::string& message) {
  CatalogDirectory directory;
  if (OlapStatus status = OpenForUser(directory, catalog, user, message)) return status;
  std::optional<UsersFile> users;
  if (OlapStatus status = ReadUsers(directory, users, message)) return status;
  const std::optional<CatalogUser> found = users->Find(user);
  if (!found) return OLAP_OK;
  return Refuse(OLAP_STATUS_ALREADY_EXISTS, ExistsAlready(*found, catalog), message);
}

OlapStatus ChangeUserPassword(const std::string& catalog, std::string_view user,
                              std::string_view password, std::string& message) {
  CatalogDirectory directory;
  if (OlapStatus status = OpenForUser(directory, catalog, user, message)) return status;
  std::string hash;
  // As in AddUser, the password is checked and hashed before the lock is taken.
  if (OlapStatus status = HashNewPassword(password, hash, message)) return status;
  return EditUser(
      directory, user,
      [&](UsersFile& users, const CatalogUser&, std::string&) {
        users.SetPasswordHash(user, hash);
        // Without this, a user marked expired or first-login would keep the mark after getting the
        // new password.
        users.SetMustChange(user, MustChange::kNo);
        return OLAP_OK;
      },
      message);
}

OlapStatus SetUserMustChange(const std::string& catalog, std::string_view user, MustChange value,
                             std::string& message) {
  return EditUser(
      catalog, user,
      [&](UsersFile& users, const CatalogUser&, std::string&) {
        users.SetMustChange(user, value);
        return OLAP_OK;
      },
      message);
}

OlapStatus GrantApplications(const std::string& catalog, std::string_view user,
                             std::string_view applications, std::vector<std::string>& warnings,
                             std::string& message) {
  // Declared here so that the edit below can use the directory once EditGrants has opened it.
  CatalogDirectory directory;
  return EditGrants(
      directory, catalog, user, applications, kEveryApplication,
      [&](UsersFile& users, const CatalogUser& found, const NamedApplications& named,
          std::string&) {
        // This runs before the test for all_applications, so a misspelt name is reported even for
        // a user who may see everything.
        for (const std::string& name : named.names) {
          desktop::FileDescriptor folder;
          std::string missing;
          if (directory.OpenApplication(name, folder, missing) != OLAP_OK) {
            warnings.push_back(missing + "; " + Quoted(user) +
                               " is granted it all the same, for when it is added");
          }
        }
        if (found.all_applications) {
          warnings.push_back(Quoted(user) + " may see every application (*) already");
          // The grants stay "*": writing the names instead would narrow what the user may see.
          return OLAP_OK;
        }
        std::vector<std::string> granted = found.applications;
        for (const std::string& name : named.names) {
          // The test is against the growing list, so repeats within the request drop out too. A
          // user with A,B who is granted B,C,C ends with A,B,C.
          if (!Holds(granted, name)) granted.push_back(name);
        }
        users.SetApplications(user, JoinApplicationList(granted));
        return OLAP_OK;
      },
      message);
}

OlapStatus RevokeApplications(const std::string& catalog, std::string_view user,
                              std::string_view applications, std::vector<std::string>& warnings,
                              std::string& message) {
  CatalogDirectory directory;
  // The empty string is what "*" sets, so revoking "*" clears a user's named grants and a "*"
  // grant alike.
  return EditGrants(
      directory, catalog, user, applications, "",
      [&](UsersFile& users, const CatalogUser& found, const NamedApplications& named,
          std::string& why) -> OlapStatus {
        // "Everything except Sales" cannot be written in users.ini, so a name cannot be taken out
        // of "*".
        if (found.all_applications) {
          why = Quoted(user) +
                " may see every application (*); revoke * and grant the applications to keep";
          return OLAP_STATUS_INVALID_ARGUMENT;
        }
        // The grants to keep are collected in their old order. From A,B,C, revoking B,D keeps A,C
        // and warns about D.
        std::vector<std::string> kept;
        for (const std::string& name : found.applications) {
          if (!Holds(named.names, name)) kept.push_back(name);
        }
        for (const std::string& name : named.names) {
          if (!Holds(found.applications, name)) {
            warnings.push_back(Quoted(user) + " was not granted the application " + Quoted(name));
          }
        }
        // When nothing is kept, the joined list is empty and the user stays in the file without
        // grants.
        users.SetApplications(user, JoinApplicationList(kept));
        return OLAP_OK;
      },
      message);
}

OlapStatus RemoveUser(const std::string& catalog, std::string_view user, std::string& message) {
  return EditUser(
      catalog, user,
      [&](UsersFile& users, const CatalogUser&, std::string&) {
        // The whole section goes, with password and grants; adding the user again starts afresh.
        users.Remove(user);
        return OLAP_OK;
      },
      message);
}

}  // namespace olap
