// The few Unicode operations the spreadsheet layer needs on UTF-8 texts, on
// top of ICU.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <unicode/umachine.h>

namespace sheet::unicode {

// The code point that starts at `index`, which moves past it; a negative
// value for an ill-formed sequence (its maximal ill-formed part is skipped).
UChar32 NextCodePoint(std::string_view text, std::size_t& index);

// Code points of `text`, an ill-formed sequence counting as one; counting
// stops once `stop_at` is reached.
std::size_t CountCodePoints(std::string_view text, std::size_t stop_at = SIZE_MAX);

bool IsWellFormed(std::string_view text);

// `code_point` must be a valid code point.
void AppendCodePoint(std::string& text, UChar32 code_point);

// The text case-folded (full folding, "Straße" and "STRASSE" alike), for
// comparing without regard to letter case.
std::string FoldCase(std::string_view text);

// The columns a line of text takes on screen: East Asian wide and full-width
// characters two, combining marks and format characters none, others one.
std::size_t DisplayColumns(std::string_view line);

}  // namespace sheet::unicode
