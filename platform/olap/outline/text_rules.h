// The rules that every text of an outline file follows, and the quoting of
// texts in messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace olap {

// Names, aliases and UDAs hold 1 to 80 characters, comments at most 255
// (characters are code points); formulas at most 16,383 bytes.
inline constexpr size_t kMaxNameCharacters = 80;
inline constexpr size_t kMaxCommentCharacters = 255;
inline constexpr size_t kMaxFormulaBytes = 16383;

// Code points in valid UTF-8.
size_t CountCharacters(std::string_view text);
// CountCharacters(text) > limit, without counting when the bytes alone tell.
inline bool TooManyCharacters(std::string_view text, size_t limit) {
  return text.size() > limit && CountCharacters(text) > limit;
}

enum class LineBreaks { kRefused, kAllowed };
// The first control character (U+0000 to U+001F, U+007F to U+009F) of the
// text; with kAllowed, tab, line feed and carriage return do not count.
std::optional<char32_t> FindControlCharacter(std::string_view text, LineBreaks line_breaks);

// Without leading and trailing blanks (space, tab, line feed, carriage return).
std::string_view TrimBlanks(std::string_view text);
bool IsBlank(char c);

// The text in double quotes, cut after 40 characters, control characters
// written as \xNN: how every message of the client API quotes a name or a
// value.
std::string Quoted(std::string_view text);

}  // namespace olap
