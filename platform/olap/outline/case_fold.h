// Letter case is ignored when names and aliases are compared, by full Unicode
// case folding ("Äpfel" equals "äpfel", "Straße" equals "STRASSE"). Most
// names are ASCII, so that path avoids ICU entirely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace olap {

// Replaces `folded` with the case folding of `text`. False when `text` is not
// valid UTF-8; `folded` is then unspecified.
bool FoldCase(std::string_view text, std::string& folded);

// True when `text`, case-folded, equals `folded` (the result of FoldCase).
bool EqualsFolded(std::string_view text, std::string_view folded);

uint64_t HashFolded(std::string_view folded);
// HashFolded of the text's case folding, without keeping the folded text;
// 0 for text that is not valid UTF-8.
uint64_t HashNoCase(std::string_view text);

}  // namespace olap
