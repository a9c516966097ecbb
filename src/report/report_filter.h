// What a filtered report leaves out: the dimensions outside those it is
// limited to (--dimension), and the changes of the properties it ignores
// (--ignore). Every output of a filtered report says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

struct ReportFilter {
  // As the user gave them; empty for every dimension.
  std::vector<std::string> dimensions;
  // The property names of the JSON rows ("comment", "Formula"), letter case
  // ignored; empty for none.
  std::vector<std::string> ignored_properties;

  bool Filters() const { return !dimensions.empty() || !ignored_properties.empty(); }
};

// How a filtered report says so, as in
//   only the dimensions "Product" and "Market"; changes of comment and formula ignored
// Empty when nothing is filtered.
std::string FilterNote(const ReportFilter& filter);

// The items of a comma-separated list, trimmed of blanks; empty items left
// out.
std::vector<std::string> SplitNameList(std::string_view list);

// Whether changes may have the property `name` (letter case ignored): one of
// compare::FixedPropertyNames, or an attribute dimension's name followed by
// " Attribute".
bool IsPropertyName(std::string_view name);

}  // namespace report
