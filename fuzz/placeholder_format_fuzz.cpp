// Filling a text template: the input's first line is the template, each
// further line one value (at most a few, as the system's templates take).
// Filling must never fail; without values the template stays as it is, as
// does a template without "%" when no value names a placeholder of its own.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/require.h"
#include "src/common/placeholder_format.h"

namespace {

using fuzzing::Require;

// Each value may hold placeholders that a later one fills, so the result can
// grow as the product of the sizes: "%1%1%1" filled with "%2%2%2", then
// "%3%3%3"... The system's templates are short and take a few values; an
// input whose result could outgrow this is not tried.
constexpr size_t kLargestResult = 1 << 20;

// Characters of a UTF-8 text, counted low: every byte that does not continue
// a character.
size_t CharactersAtLeast(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// An upper bound of the result's size: each value at most replaces every
// stretch of the text as long as its placeholder.
size_t GrowthBound(std::string_view text_template, const std::vector<std::string>& values) {
  size_t bound = text_template.size();
  int positional = 0;
  for (const std::string& value : values) {
    const size_t equals = value.find('=');
    const size_t placeholder = equals == std::string::npos
                                   ? 1 + std::to_string(++positional).size()
                                   : CharactersAtLeast(std::string_view(value).substr(0, equals));
    if (placeholder > 0) bound += bound / placeholder * value.size();
    if (bound > kLargestResult) break;
  }
  return bound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
  if (GrowthBound(text_template, values) > kLargestResult) return 0;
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
