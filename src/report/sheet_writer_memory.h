// What the dimension sheet writer keeps from one call to the next.
#pragma once

#include <string>
#include <vector>

#include "platform/sheet/spreadsheet.h"

namespace report {

struct SheetWriterMemory {
  // One sheet of the report, with the dimension that started it and the name
  // of the modified dimension whose rows belong there too: the same name, or
  // the new name of a renamed dimension.
  struct DimensionSheet {
    std::string dimension_name;
    std::string modified_dimension_name;
    sheet::Worksheet* sheet = nullptr;
  };
  // In the order in which the dimensions started them.
  std::vector<DimensionSheet> sheets;
  // Set by the modified-side pass's first call.
  bool modified_pass_started = false;
};

}  // namespace report
