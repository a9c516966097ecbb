// The password of a batch run's server logins, asked on the terminal where
// the command line and the environment give none, as ssh and psql ask.
#pragma once

#include <optional>
#include <string>

namespace driver {

// Asks for the password of `user` on the process's controlling terminal,
// with its echo off. None when the process has no terminal, or nothing was
// typed.
std::optional<std::string> AskPasswordOnTerminal(const std::string& user);

}  // namespace driver
