// Letter case is ignored when texts are compared, by full Unicode case
// folding ("Äpfel" equals "äpfel", "Straße" equals "STRASSE"), the same
// folding for names and aliases of outlines, sheet names and change values.
// Most texts are ASCII, and that path avoids ICU entirely.
//
// A text that is not well-formed UTF-8 is folded all the same: its
// ill-formed sequences (characters.h) are kept as they are, and the rest of
// it folds as usual. Such a text therefore equals, letter case ignored, only
// a text with the same ill-formed bytes in the same places, never a
// well-formed one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace unicode {

// Replaces `folded` with the case folding of `text`, reusing its storage.
void FoldCase(std::string_view text, std::string& folded);
std::string FoldCase(std::string_view text);

// Whole-text equality without regard to letter case: whether both fold to
// the same text.
bool EqualNoCase(std::string_view a, std::string_view b);

// True when `text`, case-folded, equals `folded` (the result of FoldCase).
bool EqualsFolded(std::string_view text, std::string_view folded);

uint64_t HashFolded(std::string_view folded);
// HashFolded of the text's case folding, without keeping the folded text.
uint64_t HashNoCase(std::string_view text);

}  // namespace unicode
