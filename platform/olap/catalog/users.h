// users.ini of a catalog: a section per user, headed by the user's name
// (letter case aside: "Ann" and "ann" name one user), with the keys
//   password     = the salted Argon2id hash string of the password
//   must-change  = expired | first-login | no (absent: no)
//   applications = * or a comma-separated list; the key may be repeated and
//                  the lists are joined, so that a long list takes several lines
// A file that breaks these rules is refused as a whole, with the line, so that
// no login is decided on a misread entry. Other keys are kept as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/ini_file.h"

namespace olap {

enum class MustChange { kNo, kExpired, kFirstLogin };

// The text of a must-change value ("expired", "first-login", "no"), and back.
std::string_view MustChangeText(MustChange value);
std::optional<MustChange> ParseMustChange(std::string_view text);

struct CatalogUser {
  std::string name;
  std::string password_hash;  // empty when no password is set
  MustChange must_change = MustChange::kNo;
  bool all_applications = false;
  std::vector<std::string> applications;

  // Whether the user may see the application (exact name).
  bool MaySee(std::string_view application) const;
};

class UsersFile {
 public:
  // `error` names the line and the rule broken.
  static std::optional<UsersFile> Parse(std::string_view text, std::string& error);

  std::optional<CatalogUser> Find(std::string_view user) const;
  // Every user, in file order.
  std::vector<CatalogUser> Users() const;

  // Sets the password hash; a user not yet in the file is added.
  void SetPasswordHash(std::string_view user, std::string_view hash);
  // False when there is no such user.
  bool SetMustChange(std::string_view user, MustChange value);
  // `applications` as written: "*" or a comma-separated list. False when
  // there is no such user.
  bool SetApplications(std::string_view user, std::string_view applications);
  // False when there is no such user.
  bool Remove(std::string_view user);

  std::string Format() const;

 private:
  desktop::IniDocument document_;
};

// The names of a comma-separated application list, trimmed, empty entries
// dropped; and the list of some names.
std::vector<std::string> SplitApplicationList(std::string_view list);
std::string JoinApplicationList(const std::vector<std::string>& names);

}  // namespace olap
