// What a spreadsheet makes of an entry typed into a cell. A row label that a
// spreadsheet program would turn into a number, a date, a time, a truth value
// or an error value must be written with the text prefix, or the report
// would show the member 007 as 7 and the member 1-2 as the second of January.
#pragma once

#include <string_view>

namespace report {

// True when the entry, typed into a cell in the English locale (1033) that
// every spreadsheet call of this system uses, would become a value instead of
// text. The rules err on the side of a value: a needless prefix never shows,
// a missing one changes the label.
bool ReadsAsValue(std::string_view entry);

}  // namespace report
