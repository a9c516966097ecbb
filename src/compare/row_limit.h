// The row limit of the report, which stops both passes.
#pragma once

#include "src/compare/change_sink.h"

namespace compare {

// The last row at which a walk still visits a member, the row that the
// visit's first row would take: the .xlsx format's 1,048,576 rows leave room
// below it for the rest of the visit under way and for the row that says the
// report was cut short.
inline constexpr uint64_t kLastVisitedRow = 1'048'570;

// Step 1 of every walk step, and of the replay of each visit of a shared
// pass: whether the sheet that takes the rows has passed the limit. Rows are
// only ever added, so once it has, every later step of either walk refuses
// too. The first refusal cuts the report (ChangeSink::CutReport).
bool RowLimitPassed(ChangeSink& sink);

}  // namespace compare
