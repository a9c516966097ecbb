/*
 * Tells file specs from server specs and splits the latter at the first colon and the first dot
 * after it. The outputs are written piece by piece, so a spec that ends early leaves the later
 * ones untouched.
 */
#include "src/driver/outline_spec.h"

#include "platform/unicode/ascii.h"

namespace driver {
namespace {

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

bool IsFileSpec(std::string_view spec) {
  return unicode::EndsWithAsciiNoCase(spec, ".otl");
}

void ParseOutlineSpec(std::string_view spec, std::string& server, std::string& application,
                      std::string& database) {
  if (IsFileSpec(spec)) {
    server.clear();
    application.clear();
    database = std::string(spec);
    return;
  }
  const size_t colon = spec.find(':');
  if (colon == std::string_view::npos) return;
  server = TrimBlanks(spec.substr(0, colon));
  // The search starts after the colon, so a dot in the server name does not split:
  // "host.net:App.Db" gives "host.net", "App" and "Db".
  const size_t dot = spec.find('.', colon + 1);
  if (dot == std::string_view::npos) return;
  application = TrimBlanks(spec.substr(colon + 1, dot - colon - 1));
  database = TrimBlanks(spec.substr(dot + 1));
}

}  // namespace driver
