// The command `outline-delta-catalog`, which administers server catalogs:
//   init [--group GROUP] DIR | list DIR | add-database DIR APP DB FILE |
//   remove-database DIR APP DB | add-user DIR USER | passwd DIR USER |
//   remove-user DIR USER | must-change DIR USER expired|first-login|no |
//   grant DIR USER APPS | revoke DIR USER APPS |
//   connections DIR enabled|disabled | --help | --version
// Scripts rely on these forms, on the lines of list and on the exit status:
// 0 done, 1 failed, 2 the command line is unusable; every failure is one line
// on the error stream, and so is every warning (which leaves the status 0).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace olap {

// Fills `password` with the new password of `user`, or `error` with why there
// is none.
using PasswordSource =
    std::function<bool(std::string_view user, std::string& password, std::string& error)>;

// `arguments` without the program's name.
int RunCatalogCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err, const PasswordSource& read_password);

}  // namespace olap
