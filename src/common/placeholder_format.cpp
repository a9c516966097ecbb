/*
 * Fills a template with one search-and-replace pass per value, each over the result of the one
 * before, so inserted text can itself be changed by a later value. Matching runs on case-folded
 * code points that remember their byte offsets, so whatever does not match is copied from the
 * original bytes with its letter case intact.
 */
#include "src/common/placeholder_format.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "platform/unicode/characters.h"

namespace common {
namespace {

// One character of a UTF-8 text, case-folded, with where it starts. An
// ill-formed sequence stands for its first byte, apart from every real
// character.
struct FoldedCharacter {
  UChar32 folded;
  size_t offset;
};

std::vector<FoldedCharacter> FoldCharacters(std::string_view text) {
  std::vector<FoldedCharacter> characters;
  characters.reserve(text.size());
  for (size_t position = 0; position < text.size();) {
    const size_t start = position;
    const UChar32 character = unicode::NextCodePoint(text, position);
    // Byte 0xFF becomes 0x10FFFF + 1 + 0xFF = 0x1100FF, beyond every code point. The simple
    // folding gives one character for one, so "ß" does not match "ss" here.
    const UChar32 folded = character < 0 ? UCHAR_MAX_VALUE + 1 + static_cast<uint8_t>(text[start])
                                         : u_foldCase(character, U_FOLD_CASE_DEFAULT);
    characters.push_back({folded, start});
  }
  return characters;
}

// Every occurrence of the placeholder, letter case ignored, replaced left to
// right; replaced text is not searched again.
std::string ReplaceNoCase(std::string_view text, std::string_view placeholder,
                          std::string_view replacement) {
  const std::vector<FoldedCharacter> haystack = FoldCharacters(text);
  const std::vector<FoldedCharacter> needle = FoldCharacters(placeholder);
  if (needle.empty()) return std::string(text);
  std::string result;
  size_t copied_up_to = 0;
  size_t i = 0;
  while (i + needle.size() <= haystack.size()) {
    size_t matched = 0;
    while (matched < needle.size() && haystack[i + matched].folded == needle[matched].folded) {
      ++matched;
    }
    if (matched < needle.size()) {
      ++i;
      continue;
    }
    const size_t match_begin = haystack[i].offset;
    // The match ends where the next character starts. The placeholder's byte length would not do,
    // since characters that fold alike can differ in length.
    const size_t match_end =
        i + needle.size() < haystack.size() ? haystack[i + needle.size()].offset : text.size();
    result.append(text.substr(copied_up_to, match_begin - copied_up_to));
    result.append(replacement);
    copied_up_to = match_end;
    i += needle.size();
  }
  result.append(text.substr(copied_up_to));
  return result;
}

}  // namespace

std::string FormatPlaceholders(std::string_view text_template,
                               const std::vector<std::string>& values) {
  std::string result(text_template);
  int positional = 0;
  for (const std::string& value : values) {
    std::string placeholder;
    std::string_view replacement;
    const size_t first_equals = value.find('=');
    if (first_equals == std::string::npos) {
      // Only values without "=" advance the count: "a", "X=b", "c" fill %1, X and %2.
      placeholder = "%" + std::to_string(++positional);
      replacement = value;
    } else {
      placeholder = value.substr(0, first_equals);
      const std::string_view rest = std::string_view(value).substr(first_equals + 1);
      // A second "=" ends the replacement: "A=b=c" puts "b" for A. Without one, find gives npos
      // and the whole rest is taken.
      replacement = rest.substr(0, rest.find('='));
    }
    if (!placeholder.empty()) result = ReplaceNoCase(result, placeholder, replacement);
  }
  return result;
}

}  // namespace common
