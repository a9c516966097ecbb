// What the dimension sheet writer keeps from one call to the next.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sheet/sheet_names.h"
#include "platform/sheet/spreadsheet.h"

namespace run {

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
  // Positions in `sheets` by case-folded dimension name and by case-folded
  // modified dimension name (the first sheet matched to it), so that finding
  // a dimension's sheet does not grow with the number of dimensions.
  std::unordered_map<std::string, size_t> by_dimension_name;
  std::unordered_map<std::string, size_t> by_modified_dimension_name;
  std::unordered_map<const sheet::Worksheet*, size_t> by_sheet;
  // Mends the names of dimensions that the spreadsheet refuses as sheet
  // names, or that clash.
  sheet::SheetNameMender sheet_names;
  // Set by the modified-side pass's first call.
  bool modified_pass_started = false;
};

}  // namespace run
