// How the administration command gets a new password: never from its command
// line, where every user of the machine could read it.
#pragma once

#include <string>
#include <string_view>

namespace olap {

// From a terminal: asks twice with echo off (prompts on `prompts`) and
// compares. From anything else: one line, its line end removed. False with
// `error` when the entries differ, the input ends first or the line is longer
// than desktop::kMaxPasswordBytes.
bool ReadNewPassword(int input, int prompts, std::string_view user, std::string& password,
                     std::string& error);

}  // namespace olap
