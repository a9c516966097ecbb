// Filling a text template: the input's first line is the template, each
// further line one value (at most a few, as the system's templates take).
// Filling must never fail; without values the template stays as it is, as
// does a template without "%" when no value names a placeholder of its own.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "src/common/placeholder_format.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each value may hold placeholders that the next one fills: the result can
  // grow as the product of the sizes, so inputs stay small.
  if (size > 2048) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t first_line = std::min(input.find('\n'), input.size());
  const std::string_view text_template = input.substr(0, first_line);
  std::vector<std::string> values;
  for (size_t start = first_line + 1; start <= input.size() && values.size() < 4;) {
    const size_t end = std::min(input.find('\n', start), input.size());
    values.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  Require(common::FormatPlaceholders(text_template, {}) == text_template,
          "without values the template stays");
  const std::string filled = common::FormatPlaceholders(text_template, values);
  const bool named = std::any_of(values.begin(), values.end(), [](const std::string& value) {
    return value.find('=') != std::string::npos;
  });
  if (!named && text_template.find('%') == std::string_view::npos) {
    Require(filled == text_template, "a template without placeholders stays");
  }
  return 0;
}
