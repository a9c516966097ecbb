// Text helpers shared by every subsystem.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// The text up to its first NUL, unchanged; without a NUL, the text with
// leading and trailing blanks removed. Used on every fixed-width buffer that
// the client API fills: pass the whole buffer.
std::string TrimAtNul(std::string_view text);
// The text of a buffer without a NUL, blanks removed at both ends.
std::string_view TrimBlanks(std::string_view text);
// The same text as a view into `text`, for readers that keep the buffer.
// Inline: the passes read several fields of every member through it, and
// nearly every field holds its NUL.
inline std::string_view TrimAtNulView(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) [[likely]]
    return text.substr(0, nul);
  return TrimBlanks(text);
}

// The text between double quotes, as it is: a quote inside is not escaped.
std::string Quoted(std::string_view text);

// The items as a sentence lists them: "a", "a and b", "a, b and c".
std::string Enumerated(const std::vector<std::string>& items);

// Three-way comparison (-1, 0, +1) without regard to letter case, in the
// collation order of the user's locale.
int CompareTextNoCase(std::string_view a, std::string_view b);

// A key whose byte order (CompareBinary) is the order of CompareTextNoCase,
// for comparing each of many texts many times.
std::string TextSortKey(std::string_view text);

// Three-way comparison (-1, 0, +1) by character code (byte order of UTF-8,
// which is code point order).
int CompareBinary(std::string_view a, std::string_view b);

}  // namespace common
