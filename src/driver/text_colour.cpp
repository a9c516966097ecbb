/*
 * Settles whether to colour: an explicit choice returns before the environment is read, and any
 * other value counts as none given. A NO_COLOR that is set but empty counts as unset.
 */
#include "src/driver/text_colour.h"

#include <cstdlib>
#include <string_view>

namespace driver {
namespace {

bool SetToSomething(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool ColourTheText(const std::optional<std::string>& color, bool to_terminal) {
  if (color == "always") return true;
  if (color == "never") return false;
  const char* term = std::getenv("TERM");
  return to_terminal && !SetToSomething("NO_COLOR") &&
         !(term != nullptr && std::string_view(term) == "dumb");
}

}  // namespace driver
