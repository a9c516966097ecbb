// Password hashes of the catalog's users: salted Argon2id hash strings of
// libsodium, made with its "interactive" limits. The string carries the salt
// and the limits, so a check needs nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace olap {

// Nothing when the hash could not be made (libsodium unusable, out of memory).
std::optional<std::string> HashPassword(std::string_view password);

// Whether the password matches the hash string; false for a hash that is not
// a valid hash string.
bool PasswordMatches(std::string_view hash, std::string_view password);

// Does the work of one PasswordMatches against a hash of no one's password,
// so that a login for an unknown user takes as long as one with a wrong
// password and the two cannot be told apart.
void CheckAgainstNoOne(std::string_view password);

}  // namespace olap
