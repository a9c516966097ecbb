// The characters of UTF-8 texts, on top of ICU.
//
// Every function here reads a text that is not well-formed UTF-8 the same
// way: an ill-formed sequence (the longest run of bytes that begins one and
// cannot go on, or a single byte that can begin none) is one character, which
// NextCodePoint gives as a negative number. Where a text is stored (a cell),
// each such character becomes one U+FFFD; where texts are compared, it is
// left as it is (case_fold.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/umachine.h>

namespace unicode {

// The character that starts at `index`, which moves past it; negative for an
// ill-formed sequence.
UChar32 NextCodePoint(std::string_view text, std::size_t& index);

// The characters of `text`; counting stops once `stop_at` is reached.
std::size_t CountCharacters(std::string_view text, std::size_t stop_at = SIZE_MAX);

bool IsWellFormed(std::string_view text);

// `code_point` must be a valid code point.
void AppendCodePoint(std::string& text, UChar32 code_point);

// The columns a line of text takes on screen: East Asian wide and full-width
// characters two, combining marks and format characters none, others one
// (an ill-formed sequence too).
std::size_t DisplayColumns(std::string_view line);

// "U+0009", "U+1F600": how messages name a character.
std::string CodePointName(char32_t code_point);

}  // namespace unicode
