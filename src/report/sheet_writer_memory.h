// What the dimension sheet writer keeps from one call to the next.
#pragma once

namespace report {

struct SheetWriterMemory {};

}  // namespace report
