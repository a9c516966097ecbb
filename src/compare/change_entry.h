// One change that the engine found, as a report says it beside the member's
// label: the change text of the row's second cell, and the same change as
// fields for the outputs that scripts read. The fields are set where the
// change is found, from the values themselves, never read back out of the
// text.
#pragma once

#include <optional>
#include <string>

namespace compare {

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
  bool operator==(const ChangeEntry&) const = default;
};

}  // namespace compare
