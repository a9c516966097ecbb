// Writing change rows at the spreadsheet's active cell, and the two property
// comparisons that produce most of them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/sheet/spreadsheet.h"
#include "src/compare/change_texts.h"
#include "src/run/change_entry.h"
#include "src/run/run_state.h"

namespace compare {

// The last row of a sheet that takes a change row: the row below it is kept
// for the truncation row, and the one below that for the active cell.
inline constexpr int kLastChangeRow = sheet::kMaxRows - 2;

// Writes the row label at the active cell and the entry's change text one
// column to its right, then moves the active cell one row down. Past kLastChangeRow
// the row is left out and the report cut (CutReport): a visit under way at
// the row limit may have more rows than the sheet has room for. A label that the
// spreadsheet would read as a value gets the text prefix; the change text has
// its carriage-return-line-feed pairs removed and its tabs widened to four
// spaces; a text too long for a cell is cut, saying how much was left out.
// Throws sheet::SheetError when the spreadsheet fails (or is not running).
void WriteChangeRow(run::RunState& run, std::string_view row_label, const run::ChangeEntry& entry);

// Ends the report at the active cell with the row that says it was cut
// short, and notes the sheet; only the first call does anything.
void CutReport(run::RunState& run);

// At most one row: added (old empty), removed (new empty) or changed
// (different without regard to letter case).
void CompareTextProperty(run::RunState& run, std::string_view row_label,
                         std::string_view property_label, std::string_view old_value,
                         std::string_view new_value);

// At most one row, when the codes differ, with the codes' labels.
void CompareCodedProperty(run::RunState& run, std::string_view row_label,
                          std::string_view property_label, int16_t old_code, int16_t new_code,
                          std::span<const std::string_view> code_labels);

// The same, for one of the coded properties of change_texts.h.
void CompareCodedProperty(run::RunState& run, std::string_view row_label,
                          const CodedProperty& property, int16_t old_code, int16_t new_code);

}  // namespace compare
