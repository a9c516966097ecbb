// Numbers as the program's messages write them.
#pragma once

#include <cstdint>
#include <string>

namespace unicode {

// The number's digits in groups of three, separated by commas: "1,048,570".
std::string GroupedDigits(uint64_t number);

}  // namespace unicode
