// A cell holds at most sheet::kMaxCellCharacters characters (as
// unicode::CountCharacters counts them), and a change text can hold more (two
// formulas of 16,383 bytes each). Such a text is cut so
// that the cut shows: the cell ends with how many characters were left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/sheet/spreadsheet.h"

namespace report {

// The text unchanged when it holds at most `limit` characters; otherwise its
// beginning followed by "… [12,345 more characters not shown]", `limit`
// characters in all (a limit that leaves room for the note, which takes
// fewer than 50).
std::string FitToCell(std::string_view text, size_t limit = sheet::kMaxCellCharacters);

}  // namespace report
