// Password hashes of the catalog's users: salted Argon2id hash strings of
// libsodium, made with its "interactive" limits. The string carries the salt
// and the limits, so a check needs nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace olap {

// Why a new password cannot be stored (" is empty", " holds a NUL byte ..."),
// as the rest of a phrase about it; none when it can. Every way of setting a
// password asks this one rule.
std::optional<std::string> NewPasswordProblem(std::string_view password);

// Whether `hash` is a well-formed Argon2id hash string whose limits are at
// least libsodium's "interactive" ones: a check against a weaker one would be
// quick to repeat for someone who guesses.
bool IsStrongHash(std::string_view hash);

// Nothing when the hash could not be made (libsodium unusable, out of memory)
// or would not be strong.
std::optional<std::string> HashPassword(std::string_view password);

// Whether the password matches the hash string. A hash that is not strong
// (corrupt, or made with weaker limits) matches nothing, and is answered
// after the same work as a real check, so that the time taken does not tell
// which accounts have such a hash.
bool PasswordMatches(std::string_view hash, std::string_view password);

// Does the work of one PasswordMatches against a hash of no one's password,
// so that a login for an unknown user takes as long as one with a wrong
// password and the two cannot be told apart.
void CheckAgainstNoOne(std::string_view password);

}  // namespace olap
