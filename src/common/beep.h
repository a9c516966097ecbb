// The audible alert of the login messages.
#pragma once

#include <cstdint>

namespace common {

// 0 beeps 3 times; more than 8 beeps 8 times; a negative count not at all.
void BeepTimes(int32_t count = 0);

}  // namespace common
