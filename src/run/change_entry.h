// What one row of the report says beside its label: the change text of its
// second cell, and the same change as fields for the copies of the report
// that scripts read. The fields are set where the change is found, from the
// values themselves, never read back out of the text.
#pragma once

#include <optional>
#include <string>

namespace run {

struct ChangeEntry {
  std::string text{};
  // The change's first line without the values it names: "Moved",
  // "Changed Formula", "Added UDA", "Deleted or unable to locate by
  // name/alias.".
  std::string kind{};
  // What changed ("Formula", "Parent", "UDA"), its old value and its new
  // value; each where the change has one.
  std::optional<std::string> property{};
  std::optional<std::string> old_value{};
  std::optional<std::string> new_value{};
  // False for the rows that report no change: the row of a dimension in
  // which nothing changed, and the row that says the report was cut short.
  bool is_change = true;
};

}  // namespace run
