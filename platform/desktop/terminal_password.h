// Reading a password as a person types it: from a terminal with its echo
// off, or as one line from whatever else the input is, never from a command
// line, where every user of the machine could read it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace desktop {

inline constexpr size_t kMaxPasswordBytes = 1024;

// One line of `input`, its line end removed, read byte by byte so that
// nothing after it is taken from the input. False with `error` when the
// input ends first, cannot be read, or the line is longer than
// kMaxPasswordBytes.
bool ReadPasswordLine(int input, std::string& password, std::string& error);

// The same from the terminal `terminal`, with `prompt` written on `prompts`
// first and the echo off while it is typed; the echo comes back however the
// reading ends, by a signal too.
bool AskPassword(int terminal, int prompts, std::string_view prompt, std::string& password,
                 std::string& error);

// Overwrites a secret with zeros, then empties it.
void Wipe(std::string& secret);

}  // namespace desktop
